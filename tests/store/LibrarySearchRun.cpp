// The library search as a program of its own, for library_search_benchmark
// to start as it starts grep: searches the sheets of a list written by the
// benchmark (what the window hands the search: titles, tags, synopses, file
// paths) and prints how many were found. Linked with only what the search
// needs, so that its start costs what a small program's does.
#include "LibrarySearch.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QFile>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <sheet list> <query>\n", argv[0]);
        return 2;
    }
    QFile list(QFile::decodeName(argv[1]));
    if (!list.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    QDataStream in(&list);
    qint64 count = 0;
    in >> count;
    QList<SearchableSheet> sheets(count);
    for (SearchableSheet& sheet : sheets)
        in >> sheet.title >> sheet.tags >> sheet.synopsis >> sheet.sheetFile >> sheet.notesFile;
    const SearchFindings findings = searchSheets(QString::fromUtf8(argv[2]), sheets);
    std::printf("%lld\n", static_cast<long long>(findings.found.size()));
    return 0;
}
