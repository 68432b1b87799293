// Times the Markdown export of lists nested 10,000 and 50,000 levels deep,
// an item's text at every level, beside reading the same HTML alone.
#include "HTMLTree.h"
#include "MarkdownWriter.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    for (const int levels : {10'000, 50'000}) {
        const QString body = QStringLiteral("<ul><li>item").repeated(levels) + QStringLiteral("</li></ul>").repeated(levels);
        double best = 1e12;
        double reading = 1e12;
        qsizetype written = 0;
        for (int round = 0; round < 3; ++round) {
            QElapsedTimer timer;
            timer.start();
            written = markdownDocument(body).size();
            best = std::min(best, timer.nsecsElapsed() / 1e6);
            timer.start();
            written += HTMLTree::parse(body).size() * 0;
            reading = std::min(reading, timer.nsecsElapsed() / 1e6);
        }
        std::printf("%6d nested list levels: %7.1f ms (reading the HTML alone %.1f ms), %lld characters of Markdown"
                    "   target < 1000 ms\n",
                    levels, best, reading, qlonglong(written));
    }
    return 0;
}
