// Prints how long boards of 50 and of 2,000 cards take to first paint and to
// paint each scroll step, and how many cards each paint read: only the
// cards meeting the viewport and a row either side are painted.
#include "CardBoardLibrary.h"
#include "CardGridView.h"
#include "IndexCardsView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>

#include <cstdio>

namespace {

void measure(int count)
{
    CardBoardLibrary library;
    for (int i = 0; i < count; ++i)
        library.sheet(library.novel, QStringLiteral("Scene %1").arg(i),
                      QStringLiteral("<p>Scene %1 opens.</p><p>Then something happens, and more after it.</p>").arg(i));
    QElapsedTimer timer;
    timer.start();
    IndexCardsView board(*library.workspace, library.top(library.novel), {});
    board.resize(1200, 800);
    QImage image(board.size(), QImage::Format_ARGB32);
    board.render(&image);
    const double firstPaint = timer.nsecsElapsed() / 1e6;

    CardGridView* grid = board.grid();
    QImage viewport(grid->viewport()->size(), QImage::Format_ARGB32);
    const int steps = 40;
    grid->resetPaintedCards();
    timer.restart();
    for (int step = 0; step < steps; ++step) {
        grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->value() + 120);
        grid->viewport()->render(&viewport);
    }
    const double perStep = timer.nsecsElapsed() / 1e6 / steps;
    std::printf("%5d cards: first paint %7.2f ms, scroll step %6.2f ms, %5.1f cards painted per step\n", count,
                firstPaint, perStep, double(grid->paintedCards()) / steps);
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    measure(50);
    measure(2000);
    return 0;
}
