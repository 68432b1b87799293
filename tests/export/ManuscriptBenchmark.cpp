// Times the manuscript layout of 200,000 words beside a bare parse of the
// same HTML: the export dialog builds the document for every preview.
#include "ExportBodyText.h"
#include "HTMLTree.h"
#include "ManuscriptDocument.h"
#include "ManuscriptLayout.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>

namespace {

// Returns the shortest of the rounds in milliseconds, the one least disturbed by other load on the
// machine.
template <typename Work>
double bestOf(int rounds, Work work)
{
    // Larger than any real time, so the first round replaces it; with no rounds it would be
    // returned as it is.
    double best = 1e18;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString html = exportBodyOfWords(200'000);
    // Filled while the second timing runs and read by the third, so parse has to be timed before
    // build.
    ManuscriptLayout::Body body;
    const double tree = bestOf(3, [&] { HTMLTree::parse(html); });
    const double parse = bestOf(3, [&] { body = ManuscriptLayout::parse(html); });
    const double build = bestOf(3, [&] {
        ManuscriptDocument::build(body.blocks, body.words, QStringLiteral("Title"), {}, {});
    });
    // A QString holds two bytes per character, so size times 2 is the memory the HTML takes.
    std::printf("%d words, %lld blocks, %.1f MB of HTML\n", body.words, qlonglong(body.blocks.size()),
                html.size() * 2 / 1e6);
    std::printf("HTMLTree::parse            %8.1f ms\n", tree);
    std::printf("ManuscriptLayout::parse    %8.1f ms  (%.2fx the tree; target <= 3x)\n", parse, parse / tree);
    std::printf("ManuscriptDocument::build  %8.1f ms  (%.2fx the tree; target <= 1x)\n", build, build / tree);
    return 0;
}
