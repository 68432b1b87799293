// Compiles a project into an export request, beside a bare read and decode
// of the same files, at 50,000, 200,000, 1,000,000, 2,000,000, 3,000,000 and
// 4,000,000 words (sheets of 400 words in ten groups), and beside a fresh
// buffer of the body's length written once: the memory any body of that
// length costs (the system clearing its pages as they are first written), a
// floor that no reading can go below. The three run in turn, round after
// round, each in another place in every round, so all meet the same machine
// load and the same page cache; wall and CPU time and the page faults taken
// are shown for each, with the machine's load.
// Two books: prose as the editor writes it, and plain ASCII words (whose
// decoding costs least, so the request's own work weighs most).
// Usage: export_request_benchmark [rounds] [least sheets]   (more rounds for a
// profiler; only the books of at least that many sheets)

#include "ExportLibraryFixture.h"

#include "ExportRequest.h"
#include "FileBytes.h"
#include "LargeBuffer.h"
#include "SheetFileStore.h"
#include "TextDecoding.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

#include <sys/resource.h>

namespace {

constexpr int wordsPerSheet = 400;
constexpr int bookSheetCounts[] = {125, 500, 2500, 5000, 7500, 10000};
constexpr int defaultRounds = 15;

// Prose as the editor writes it: paragraphs of words with an apostrophe,
// a dash, an emphasised word and quotation marks outside ASCII.
QString proseText(int index)
{
    QString text;
    for (int paragraph = 0; paragraph < wordsPerSheet / 40; ++paragraph) {
        text += QStringLiteral("<p>");
        for (int word = 0; word < 40; ++word) {
            const int number = (index + paragraph + word) % 97;
            if (word % 10 == 3)
                text += QStringLiteral("<em>word%1</em> ").arg(number);
            else if (word % 10 == 6)
                text += QStringLiteral("\u201Cword%1\u2019s\u201D ").arg(number);
            else if (word % 10 == 8)
                text += QStringLiteral("word%1 \u2014 ").arg(number);
            else
                text += QStringLiteral("word%1 ").arg(number);
        }
        text += QStringLiteral("</p>");
    }
    return text;
}

QString plainWordsText(int index)
{
    QString text;
    for (int paragraph = 0; paragraph < wordsPerSheet / 40; ++paragraph) {
        text += QStringLiteral("<p>");
        for (int word = 0; word < 40; ++word)
            text += QStringLiteral("word%1 ").arg((index + word) % 97);
        text += QStringLiteral("</p>");
    }
    return text;
}

double nowMs(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Page faults this process has taken that needed no disk: each a fresh page
// of memory being handed out and cleared.
double minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_minflt);
}

QByteArray loadAverage()
{
    QFile file("/proc/loadavg");
    return file.open(QIODevice::ReadOnly) ? file.readAll().split(' ').mid(0, 3).join(' ') : QByteArray("?");
}

struct Timing {
    std::vector<double> wall;
    std::vector<double> cpu;
    std::vector<double> faults;

    void measure(const std::function<void()>& work)
    {
        const double faultsBefore = minorFaults();
        const double wallStart = nowMs(CLOCK_MONOTONIC);
        const double cpuStart = nowMs(CLOCK_PROCESS_CPUTIME_ID);
        work();
        cpu.push_back(nowMs(CLOCK_PROCESS_CPUTIME_ID) - cpuStart);
        wall.push_back(nowMs(CLOCK_MONOTONIC) - wallStart);
        faults.push_back(minorFaults() - faultsBefore);
    }
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double best(const std::vector<double>& values)
{
    return *std::min_element(values.begin(), values.end());
}

// Builds the book in the library, then times both sides and prints them.
bool measureBook(const char* name, QString (*sheetText)(int), int sheetCount, ExportLibraryFixture& library,
                 int rounds)
{
    QList<BinderItem> items;
    QList<SheetPtr> sheets;
    for (int group = 0; group < 10; ++group) {
        QList<BinderItem> children;
        while (sheets.size() < sheetCount * (group + 1) / 10) {
            const SheetPtr sheet = library.sheet(QStringLiteral("Sheet %1").arg(sheets.size()), sheetText(sheets.size()));
            sheets.append(sheet);
            children.append(BinderItem(sheet));
        }
        items.append(BinderItem(library.group(QStringLiteral("Chapter %1").arg(group + 1), children)));
    }
    const ProjectPtr project = library.project(QStringLiteral("Book"), items);
    QStringList paths;
    for (const SheetPtr& sheet : sheets)
        paths.append(sheetFileURL(*sheet, *project));

    qsizetype bareCharacters = 0;
    qsizetype requestCharacters = 0;
    Timing bare;
    Timing request;
    Timing fresh;
    const auto readBare = [&] {
        bare.measure([&] {
            for (const QString& path : paths)
                bareCharacters += TextDecoding::decodeHtml(*FileBytes::read(path)).size();
        });
    };
    const auto buildRequest = [&] {
        request.measure([&] { requestCharacters += ExportRequest::forProject(*project).bodyHTML.size(); });
    };
    const qsizetype bodyLength = ExportRequest::forProject(*project).bodyHTML.size();
    const auto writeFreshBuffer = [&] {
        fresh.measure([&] {
            QString buffer;
            buffer.reserve(bodyLength);
            LargeBuffer::adviseLargePages(buffer.data(), bodyLength * qsizetype(sizeof(QChar)));
            buffer.fill(u'x', bodyLength);
        });
    };
    const std::function<void()> sides[] = {readBare, buildRequest, writeFreshBuffer};
    for (int round = 0; round < rounds; ++round) {
        for (int side = 0; side < 3; ++side)
            sides[(round + side) % 3]();
    }

    std::printf("%s: %d sheets, %d words, %d interleaved rounds (ms: best / median)\n", name, sheetCount,
                sheetCount * wordsPerSheet, rounds);
    std::printf("  forProject:                   wall %6.2f / %6.2f   cpu %6.2f / %6.2f   page faults %6.0f\n",
                best(request.wall), median(request.wall), best(request.cpu), median(request.cpu),
                median(request.faults));
    std::printf("  bare read and decode (files): wall %6.2f / %6.2f   cpu %6.2f / %6.2f   page faults %6.0f\n",
                best(bare.wall), median(bare.wall), best(bare.cpu), median(bare.cpu), median(bare.faults));
    std::printf("  fresh buffer of the body:     wall %6.2f / %6.2f   cpu %6.2f / %6.2f   page faults %6.0f\n",
                best(fresh.wall), median(fresh.wall), best(fresh.cpu), median(fresh.cpu), median(fresh.faults));
    std::printf("  ratio (median wall): %.2fx, (median cpu): %.2fx (target at most 2x); the bare read and a fresh "
                "buffer together: %.2fx; load %s\n",
                median(request.wall) / median(bare.wall), median(request.cpu) / median(bare.cpu),
                (median(bare.wall) + median(fresh.wall)) / median(bare.wall), loadAverage().constData());
    return bareCharacters > 0 && requestCharacters > 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : defaultRounds;
    ExportLibraryFixture library;
    bool measured = true;
    const int leastSheets = argc > 2 ? std::atoi(argv[2]) : 0;
    for (const int sheetCount : bookSheetCounts) {
        if (sheetCount < leastSheets)
            continue;
        measured = measureBook("prose", proseText, sheetCount, library, rounds) && measured;
        measured = measureBook("plain ASCII words", plainWordsText, sheetCount, library, rounds) && measured;
    }
    return measured ? 0 : 1;
}
