// The index-card board on a library in a temporary folder: its bar, empty
// states, settings, synopsis editing, the read-only hint, and that it paints
// only the cards in view. With TW_CARD_GRABS set to a folder it saves
// pictures of the board there.
#include "CardBoardLibrary.h"
#include "CardGridView.h"
#include "Clock.h"
#include "ContentUnavailableView.h"
#include "IndexCardsView.h"
#include "ManualClockScheduler.h"
#include "ReadOnlyHint.h"
#include "SynopsisField.h"

#include <QLabel>
#include <QSlider>
#include <QTest>
#include <QToolButton>

using namespace std::chrono_literals;

namespace {

// Records what the board asked the window for.
struct WindowStandIn {
    QSet<QUuid> sheets;
    QSet<QUuid> groups;
    QList<int> trails;
    QList<QString> opened;
    IndexCardsView* board = nullptr;

    IndexCardsView::Actions actions()
    {
        return {.locate = {},
                .select =
                    [this](const QSet<QUuid>& s, const QSet<QUuid>& g) {
                        sheets = s;
                        groups = g;
                        if (board)
                            board->setSelection(s, g);
                    },
                .openSheet = [this](const SheetPtr& sheet) { opened.append(sheet->title()); },
                .openGroup = [this](const GroupPtr& group) { opened.append(group->title()); },
                .showTrail = [this](int depth) { trails.append(depth); },
                .newSheet = {},
                .newGroup = {}};
    }
};

// Paints the widget now, and keeps the picture when asked to.
void grab(QWidget& widget, const QString& name)
{
    const QPixmap picture = widget.grab();
    const QString folder = qEnvironmentVariable("TW_CARD_GRABS");
    if (!folder.isEmpty())
        picture.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

}  // namespace

class IndexCardsViewTest : public QObject {
    Q_OBJECT

private slots:
    void barShowsTrailCountAndAddMenu();
    void emptyBoardsKeepTheBar();
    void sliderStoresTheWidthForEveryBoard();
    void synopsisIsTypedOnTheCard();
    void aDraftIsKeptWhenTheBoardGoes();
    void theGuideRefusesWithTheHint();
    void onlyCardsInViewArePainted();
};

void IndexCardsViewTest::barShowsTrailCountAndAddMenu()
{
    CardBoardLibrary library;
    WindowStandIn window;
    IndexCardsView top(*library.workspace, library.top(library.novel), window.actions());
    QCOMPARE(top.countLabel()->text(), QStringLiteral("4 cards"));
    QVERIFY(top.trailButtons().isEmpty());
    QVERIFY(!top.addButton()->isHidden());
    QVERIFY(top.readOnlyButton()->isHidden());
    QCOMPARE(top.addButton()->toolTip(), QStringLiteral("Add a sheet or group here"));

    IndexCards::Location inside{CardContainer{library.novel, library.part}, QStringLiteral("Novel"),
                                QStringLiteral("folder"), {library.part}};
    IndexCardsView group(*library.workspace, inside, window.actions());
    QCOMPARE(group.countLabel()->text(), QStringLiteral("1 card"));
    QCOMPARE(group.trailButtons().size(), 1);
    QCOMPARE(group.trailButtons().front()->text(), QStringLiteral("Novel"));
    QCOMPARE(group.trailButtons().front()->toolTip(), QStringLiteral("Show these cards (Ctrl+Up goes up one level)"));
    group.trailButtons().front()->click();
    QCOMPARE(window.trails, QList<int>{0});
}

void IndexCardsViewTest::emptyBoardsKeepTheBar()
{
    CardBoardLibrary library;
    WindowStandIn window;
    IndexCardsView container(*library.workspace,
                             {CardContainer{library.novel, library.empty}, QStringLiteral("Novel"), QStringLiteral("folder"),
                              {library.empty}},
                             window.actions());
    container.resize(700, 400);
    container.show();
    QVERIFY(container.emptyView()->isVisible());
    QCOMPARE(container.emptyView()->title(), QStringLiteral("No Cards"));
    QCOMPARE(container.emptyView()->message(), QStringLiteral("Sheets and groups you add here show up as index cards."));
    QCOMPARE(container.countLabel()->text(), QStringLiteral("0 cards"));
    QVERIFY(container.addButton()->isVisible());
    grab(container, QStringLiteral("empty-group"));

    IndexCardsView list(*library.workspace,
                        {QList<SheetInProject>{}, QStringLiteral("plot"), QStringLiteral("tag"), {}}, window.actions());
    QCOMPARE(list.emptyView()->title(), QStringLiteral("No Sheets"));
    QVERIFY(list.addButton()->isHidden());
    QVERIFY(list.readOnlyButton()->isHidden());
}

void IndexCardsViewTest::sliderStoresTheWidthForEveryBoard()
{
    CardBoardLibrary library;
    WindowStandIn window;
    IndexCardsView first(*library.workspace, library.top(library.novel), window.actions());
    IndexCardsView second(*library.workspace, library.top(library.guide), window.actions());
    QCOMPARE(first.sizeSlider()->minimum(), 180);
    QCOMPARE(first.sizeSlider()->maximum(), 420);
    QCOMPARE(first.sizeSlider()->value(), 240);
    first.sizeSlider()->setValue(300);
    QCOMPARE(library.defaults.doubleValue(IndexCardsView::cardWidthKey), std::optional<double>(300));
    QCOMPARE(second.sizeSlider()->value(), 300);
    // A stored width far outside the slider still gives a board.
    library.defaults.setValue(IndexCardsView::cardWidthKey, -18.0);
    QCOMPARE(second.grid()->geometry().columnCount(), 1);
    QCOMPARE(second.sizeSlider()->value(), 180);
}

void IndexCardsViewTest::synopsisIsTypedOnTheCard()
{
    CardBoardLibrary library;
    WindowStandIn window;
    library.b->setSynopsis(QStringLiteral("Old"));
    IndexCardsView board(*library.workspace, library.top(library.novel), window.actions());
    window.board = &board;
    board.resize(900, 600);
    board.show();
    QVERIFY(QTest::qWaitForWindowExposed(&board));
    const CardItem b = board.cards().at(1);
    board.beginSynopsisEdit(b);
    QCOMPARE(window.sheets, QSet<QUuid>{library.b->id()});
    SynopsisField* field = board.synopsisField();
    QVERIFY(field && field->isVisible());
    QCOMPARE(field->toPlainText(), QStringLiteral("Old"));
    QCOMPARE(field->textCursor().position(), 3);
    grab(board, QStringLiteral("editing"));

    // Esc keeps the old synopsis and gives the keys back to the board.
    QTest::keyClicks(field, QStringLiteral(" and new"));
    QTest::keyClick(field, Qt::Key_Escape);
    QCOMPARE(library.b->synopsis(), QStringLiteral("Old"));
    QVERIFY(!board.editingID());
    QVERIFY(board.grid()->hasFocus());

    board.beginSynopsisEdit(b);
    field = board.synopsisField();
    field->setPlainText(QStringLiteral("  Line one\r\nLine two  "));
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(library.b->synopsis(), QStringLiteral("Line one\nLine two"));
    QVERIFY(!board.editingID());

    // A group card takes its synopsis too; leaving the field commits it.
    board.beginSynopsisEdit(board.cards().at(2));
    board.synopsisField()->setPlainText(QStringLiteral("The middle"));
    board.grid()->setFocus();
    QCOMPARE(library.part->synopsis(), QStringLiteral("The middle"));
}

void IndexCardsViewTest::aDraftIsKeptWhenTheBoardGoes()
{
    CardBoardLibrary library;
    WindowStandIn window;
    auto* board = new IndexCardsView(*library.workspace, library.top(library.novel), window.actions());
    board->beginSynopsisEdit(board->cards().front());
    board->synopsisField()->setPlainText(QStringLiteral("Half typed"));
    delete board;
    QCOMPARE(library.a->synopsis(), QStringLiteral("Half typed"));
}

void IndexCardsViewTest::theGuideRefusesWithTheHint()
{
    ManualClock clock(QDateTime(QDate(2026, 1, 1), QTime(9, 0), Qt::UTC));
    ManualClockScheduler scheduler(clock);
    ScopedScheduler installed(scheduler);
    CardBoardLibrary library;
    WindowStandIn window;
    IndexCardsView board(*library.workspace, library.top(library.guide), window.actions());
    board.resize(800, 500);
    board.show();
    QVERIFY(board.addButton()->isHidden());
    QVERIFY(board.readOnlyButton()->isVisible());
    QCOMPARE(board.readOnlyButton()->text(), QStringLiteral("Read-Only"));

    board.beginSynopsisEdit(board.cards().front());
    QVERIFY(!board.editingID());
    QVERIFY(board.readOnlyHint()->isVisible());
    grab(board, QStringLiteral("guide-hint"));
    scheduler.advance(3s);
    board.readOnlyButton()->click();
    scheduler.advance(4900ms);
    QVERIFY(board.readOnlyHint()->isVisible());
    scheduler.advance(100ms);
    QVERIFY(!board.readOnlyHint()->isVisible());

    board.showReadOnlyHint();
    QTest::mouseClick(board.readOnlyHint(), Qt::LeftButton);
    QVERIFY(!board.readOnlyHint()->isVisible());

    // The guide's cards offer no synopsis edit.
    const QList<MenuEntry> entries = board.cardMenu(board.cards().front());
    QVERIFY(std::none_of(entries.begin(), entries.end(),
                         [](const MenuEntry& entry) { return entry.title == QStringLiteral("Edit Synopsis"); }));
    QCOMPARE(entries.front().title, QStringLiteral("Open"));
}

void IndexCardsViewTest::onlyCardsInViewArePainted()
{
    CardBoardLibrary library;
    for (int i = 0; i < 60; ++i)
        library.novel->appendItem(BinderItem(ModelFactories::sheet(QStringLiteral("Card %1").arg(i))));
    library.novel->setStatuses(defaultStatuses());
    library.a->setStatus(defaultStatuses().at(1).id);
    library.a->setTags({QStringLiteral("plot"), QStringLiteral("mood"), QStringLiteral("x")});
    library.a->setIsFavorite(true);
    library.workspace->setTagColors({{QStringLiteral("plot"), QStringLiteral("red")}});
    WindowStandIn window;
    IndexCardsView board(*library.workspace, library.top(library.novel), window.actions());
    window.board = &board;
    board.resize(1040, 700);
    board.show();
    QVERIFY(QTest::qWaitForWindowExposed(&board));
    board.applySelection({library.b->id()});
    board.grid()->resetPaintedCards();
    grab(board, QStringLiteral("board"));
    const int columns = board.grid()->geometry().columnCount();
    QCOMPARE(columns, 3);
    // Three rows meet a viewport of about 600 points, and one row below.
    QVERIFY2(board.grid()->paintedCards() <= 5 * columns, qPrintable(QString::number(board.grid()->paintedCards())));
    QVERIFY(board.grid()->paintedCards() > 0);

    QPalette dark = board.palette();
    dark.setColor(QPalette::Window, QColor(40, 40, 40));
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::WindowText, Qt::white);
    board.setPalette(dark);
    grab(board, QStringLiteral("board-dark"));
}

QTEST_MAIN(IndexCardsViewTest)
#include "IndexCardsViewTest.moc"
