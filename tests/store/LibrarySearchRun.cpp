// The library search as a program of its own, for library_search_benchmark
// to start as it starts grep: searches the sheets of a list written by the
// benchmark (what the window hands the search: titles, tags, synopses, file
// paths) and prints how many were found. Linked with as few libraries as the
// search allows, so that its start costs little beside the search.
#include "LibrarySearch.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <sheet list> <query>\n", argv[0]);
        return 2;
    }
    // A line a sheet, its fields apart by tabs and its tags by unit separators.
    QFile list(QFile::decodeName(argv[1]));
    if (!list.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    const QByteArray lines = list.readAll();
    QList<SearchableSheet> sheets;
    sheets.reserve(lines.count('\n') + 1);
    // Each field straight into its place: the list is this program's own
    // stand-in for what the window hands the search, and costs no more than
    // its strings.
    for (qsizetype start = 0; start < lines.size();) {
        const qsizetype end = lines.indexOf('\n', start);
        const QByteArrayView line = QByteArrayView(lines).sliced(start, (end < 0 ? lines.size() : end) - start);
        start = end < 0 ? lines.size() : end + 1;
        QByteArrayView fields[5];
        qsizetype count = 0;
        for (qsizetype from = 0; count < 5;) {
            const qsizetype tab = line.indexOf('\t', from);
            fields[count++] = line.sliced(from, (tab < 0 ? line.size() : tab) - from);
            if (tab < 0)
                break;
            from = tab + 1;
        }
        if (count != 5 || line.count('\t') != 4) {
            std::fprintf(stderr, "a line of %s has not 5 fields\n", argv[1]);
            return 2;
        }
        SearchableSheet& sheet = sheets.emplace_back();
        sheet.title = QString::fromUtf8(fields[0]);
        if (!fields[1].isEmpty())
            sheet.tags = QString::fromUtf8(fields[1]).split(u'\x1F');
        sheet.synopsis = QString::fromUtf8(fields[2]);
        sheet.sheetFile = QString::fromUtf8(fields[3]);
        sheet.notesFile = QString::fromUtf8(fields[4]);
    }
    const SearchFindings findings = searchSheets(QString::fromUtf8(argv[2]), sheets);
    std::printf("%lld\n", static_cast<long long>(findings.found.size()));
    return 0;
}
