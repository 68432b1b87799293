// The index-card board on a library in a temporary folder: its bar, empty
// states, settings, synopsis editing, the read-only hint, and that it paints
// only the cards in view. With TW_CARD_GRABS set to a folder it saves
// pictures of the board there.
#include "Beep.h"
#include "BinderDragItem.h"
#include "CardBoardLibrary.h"
#include "CardGridView.h"
#include "Clock.h"
#include "ContentUnavailableView.h"
#include "IndexCardsView.h"
#include "ManualClockScheduler.h"
#include "ReadOnlyHint.h"
#include "SynopsisField.h"

#include <QLabel>
#include <QMimeData>
#include <QSlider>
#include <QTest>
#include <QToolButton>

using namespace std::chrono_literals;

namespace {

// Records what the board asked the window for.
struct WindowStandIn {
    // Both sets hold the latest selection alone: each call to select replaces them.
    QSet<QUuid> sheets;
    QSet<QUuid> groups;
    // Depths of the trail buttons that were clicked, where 0 is the project's top level.
    QList<int> trails;
    // Titles of opened sheets and groups together, in the order they were opened.
    QList<QString> opened;
    // When set, selections go back to this board, as from a real window. When null they are just
    // recorded, which suits tests with several boards or a board that is deleted early.
    IndexCardsView* board = nullptr;

    // The callbacks hold this object's address, so it must stay in place and outlive the boards.
    // The tests declare it before them for that reason.
    IndexCardsView::Actions actions()
    {
        return {.locate = {},
                .select =
                    [this](const QSet<QUuid>& s, const QSet<QUuid>& g) {
                        sheets = s;
                        groups = g;
                        // This closes the circle: the board asks for a selection and gets it back
                        // through setSelection(). That call must not ask again, or the two would
                        // go on without end.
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
    // The widget is rendered whether or not a folder is set, so the painting code runs in ordinary
    // test runs too, and the paint count test relies on that.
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
    void keysMoveSelectOpenAndTrash();
    void clicksSelectAndTheGapClears();
    void dropsMoveCardsOnTheNextTurn();
    void foreignDragsAndTheGuideAreRefused();
    void groupMenusOpenAndDeleteGroups();
    void aNewBoardTakesTheKeysAtItsFirstSelectedCard();
};

void IndexCardsViewTest::barShowsTrailCountAndAddMenu()
{
    CardBoardLibrary library;
    WindowStandIn window;
    IndexCardsView top(*library.workspace, library.top(library.novel), window.actions());
    // The four are A, B, Part and Empty. P1 lies inside Part and is not counted here.
    QCOMPARE(top.countLabel()->text(), QStringLiteral("4 cards"));
    QVERIFY(top.trailButtons().isEmpty());
    // The board is not shown, so isVisible() would be false for every button. isHidden() tells
    // whether the button itself was hidden.
    QVERIFY(!top.addButton()->isHidden());
    QVERIFY(top.readOnlyButton()->isHidden());
    QCOMPARE(top.addButton()->toolTip(), QStringLiteral("Add a sheet or group here"));

    // The last field is the path of groups down to the one shown. With Part alone in it, the bar
    // gets one button, for the project above.
    IndexCards::Location inside{CardContainer{library.novel, library.part}, QStringLiteral("Novel"),
                                QStringLiteral("folder"), {library.part}};
    IndexCardsView group(*library.workspace, inside, window.actions());
    QCOMPARE(group.countLabel()->text(), QStringLiteral("1 card"));
    QCOMPARE(group.trailButtons().size(), 1);
    QCOMPARE(group.trailButtons().front()->text(), QStringLiteral("Novel"));
    QCOMPARE(group.trailButtons().front()->toolTip(), QStringLiteral("Show these cards (Ctrl+Up goes up one level)"));
    // The first button stands for the project, so the window is asked for depth 0.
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

    // Naming the list type makes this a board of loose sheets, here none, in place of a project or
    // group.
    IndexCardsView list(*library.workspace,
                        {QList<SheetInProject>{}, QStringLiteral("plot"), QStringLiteral("tag"), {}}, window.actions());
    QCOMPARE(list.emptyView()->title(), QStringLiteral("No Sheets"));
    // A list has no container that could take a new card, so the button goes. That does not make
    // it read-only, so the other button stays away as well.
    QVERIFY(list.addButton()->isHidden());
    QVERIFY(list.readOnlyButton()->isHidden());
}

void IndexCardsViewTest::sliderStoresTheWidthForEveryBoard()
{
    CardBoardLibrary library;
    WindowStandIn window;
    // Two boards on different projects are alive at once, to show that the width belongs to all of
    // them and not to a project.
    IndexCardsView first(*library.workspace, library.top(library.novel), window.actions());
    IndexCardsView second(*library.workspace, library.top(library.guide), window.actions());
    QCOMPARE(first.sizeSlider()->minimum(), 180);
    QCOMPARE(first.sizeSlider()->maximum(), 420);
    // The library's defaults start out without a stored width, so this is the starting value.
    QCOMPARE(first.sizeSlider()->value(), 240);
    first.sizeSlider()->setValue(300);
    QCOMPARE(library.defaults.doubleValue(IndexCardsView::cardWidthKey), std::optional<double>(300));
    // The second slider was not touched. It follows the stored value at once, without a turn of
    // the event loop.
    QCOMPARE(second.sizeSlider()->value(), 300);
    // A stored width far outside the slider still gives a board.
    library.defaults.setValue(IndexCardsView::cardWidthKey, -18.0);
    QCOMPARE(second.grid()->geometry().columnCount(), 1);
    // The stored -18 lies below the slider's minimum, so the slider stands at its lower end, 180.
    QCOMPARE(second.sizeSlider()->value(), 180);
}

void IndexCardsViewTest::synopsisIsTypedOnTheCard()
{
    CardBoardLibrary library;
    WindowStandIn window;
    library.b->setSynopsis(QStringLiteral("Old"));
    IndexCardsView board(*library.workspace, library.top(library.novel), window.actions());
    // With the link set, the selection that comes with an edit returns to the board.
    window.board = &board;
    board.resize(900, 600);
    board.show();
    QVERIFY(QTest::qWaitForWindowExposed(&board));
    const CardItem b = board.cards().at(1);
    board.beginSynopsisEdit(b);
    // Opening the field also selects its card, so the window's selection and the edited card
    // agree.
    QCOMPARE(window.sheets, QSet<QUuid>{library.b->id()});
    SynopsisField* field = board.synopsisField();
    QVERIFY(field && field->isVisible());
    QCOMPARE(field->toPlainText(), QStringLiteral("Old"));
    // Position 3 is the end of the three letters in Old, so typing adds to the text and does not
    // go in front of it.
    QCOMPARE(field->textCursor().position(), 3);
    grab(board, QStringLiteral("editing"));

    // Esc keeps the old synopsis and gives the keys back to the board.
    QTest::keyClicks(field, QStringLiteral(" and new"));
    QTest::keyClick(field, Qt::Key_Escape);
    QCOMPARE(library.b->synopsis(), QStringLiteral("Old"));
    // An empty id means that no edit is open.
    QVERIFY(!board.editingID());
    QVERIFY(board.grid()->hasFocus());

    board.beginSynopsisEdit(b);
    // The field is fetched again, as the pointer from the first edit need not be valid after Esc.
    field = board.synopsisField();
    // Spaces at both ends and a Windows line break. The stored synopsis loses the outer spaces and
    // keeps the inner break as a single newline.
    field->setPlainText(QStringLiteral("  Line one\r\nLine two  "));
    // Return commits and does not add a line.
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(library.b->synopsis(), QStringLiteral("Line one\nLine two"));
    QVERIFY(!board.editingID());

    // A group card takes its synopsis too; leaving the field commits it.
    board.beginSynopsisEdit(board.cards().at(2));
    board.synopsisField()->setPlainText(QStringLiteral("The middle"));
    // Taking the focus away commits before setFocus() returns, so the next line can compare
    // straight away.
    board.grid()->setFocus();
    QCOMPARE(library.part->synopsis(), QStringLiteral("The middle"));
}

void IndexCardsViewTest::aDraftIsKeptWhenTheBoardGoes()
{
    CardBoardLibrary library;
    WindowStandIn window;
    auto* board = new IndexCardsView(*library.workspace, library.top(library.novel), window.actions());
    board->beginSynopsisEdit(board->cards().front());
    // The text is neither committed nor cancelled when the board is deleted, so its destructor has
    // to store the draft.
    board->synopsisField()->setPlainText(QStringLiteral("Half typed"));
    delete board;
    QCOMPARE(library.a->synopsis(), QStringLiteral("Half typed"));
}

void IndexCardsViewTest::theGuideRefusesWithTheHint()
{
    // Time stands still until advance() is called, so the hint's five seconds pass without
    // waiting. The scheduler is installed before the board exists and, declared earlier, is
    // removed after it.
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

    // The read-only project turns the request down: no edit opens, and the hint gives the reason.
    board.beginSynopsisEdit(board.cards().front());
    QVERIFY(!board.editingID());
    QVERIFY(board.showsReadOnlyHint());
    // The slide runs in real time and is polled. How long the hint stays goes by the manual clock.
    QTRY_COMPARE(board.readOnlyHint()->reveal(), 1.0);
    grab(board, QStringLiteral("guide-hint"));
    // The click at 3 s starts the time again. After 4.9 s more, 7.9 s from the first showing, the
    // hint is still there. The last 0.1 s makes 5 s since the click and ends it.
    scheduler.advance(3s);
    board.readOnlyButton()->click();
    scheduler.advance(4900ms);
    QVERIFY(board.showsReadOnlyHint());
    scheduler.advance(100ms);
    QVERIFY(!board.showsReadOnlyHint());
    QTRY_VERIFY(!board.readOnlyHint()->isVisible());  // once it has slid away

    // Shown again after it has gone, the hint is back at once, and a click on it ends it early
    // without moving the clock.
    board.showReadOnlyHint();
    QVERIFY(board.readOnlyHint()->isVisible());
    QTest::mouseClick(board.readOnlyHint(), Qt::LeftButton);
    QVERIFY(!board.showsReadOnlyHint());

    // The guide's cards offer no synopsis edit.
    const QList<MenuEntry> entries = board.cardMenu(board.cards().front());
    QVERIFY(std::none_of(entries.begin(), entries.end(),
                         [](const MenuEntry& entry) { return entry.title == QStringLiteral("Edit Synopsis"); }));
    // Reading stays possible, so the menu still starts with Open.
    QCOMPARE(entries.front().title, QStringLiteral("Open"));
}

void IndexCardsViewTest::onlyCardsInViewArePainted()
{
    CardBoardLibrary library;
    // With the four cards of the library this makes 64, far more than fit the window.
    for (int i = 0; i < 60; ++i)
        library.novel->appendItem(BinderItem(ModelFactories::sheet(QStringLiteral("Card %1").arg(i))));
    // The project gets its statuses before A refers to one by id. Status, three tags, one of them
    // coloured, and the favourite mark give A's card all its extras to paint.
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
    // Showing the board has already painted cards. The count starts from zero so that it covers
    // the next grab alone.
    board.grid()->resetPaintedCards();
    grab(board, QStringLiteral("board"));
    const int columns = board.grid()->geometry().columnCount();
    QCOMPARE(columns, 3);
    // Three rows meet a viewport of about 600 points, and one row below.
    QVERIFY2(board.grid()->paintedCards() <= 5 * columns, qPrintable(QString::number(board.grid()->paintedCards())));
    // Without this check a board that paints nothing would pass the limit above.
    QVERIFY(board.grid()->paintedCards() > 0);

    QPalette dark = board.palette();
    dark.setColor(QPalette::Window, QColor(40, 40, 40));
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::WindowText, Qt::white);
    // The pictures are not compared. This step runs the painting once more with light text on a
    // dark ground.
    board.setPalette(dark);
    grab(board, QStringLiteral("board-dark"));
}

namespace {

// Sends a drag event of that type at a point of the grid's viewport and
// tells whether it was accepted.
bool sendDrag(IndexCardsView& board, QEvent::Type type, const QPoint& point, const QMimeData& mime)
{
    // A scroll area gets its mouse and drag events on the viewport, so they are sent there and not
    // to the grid.
    QWidget* viewport = board.grid()->viewport();
    if (type == QEvent::DragEnter) {
        QDragEnterEvent event(point, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        // sendEvent() returns after the event has been handled, so the answer can be read from the
        // event right away.
        QApplication::sendEvent(viewport, &event);
        return event.isAccepted();
    }
    if (type == QEvent::DragMove) {
        QDragMoveEvent event(point, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
        return event.isAccepted();
    }
    // Each drop comes at the end of a drag that entered.
    QDragEnterEvent enter(point, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // The answer to entering is ignored, so the drop is sent even if the drag was refused. The
    // grid's drop handling must therefore check the payload itself.
    QApplication::sendEvent(viewport, &enter);
    QDropEvent event(point, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
    return event.isAccepted();
}

QPoint pointIn(IndexCardsView& board, int position, double fraction)
{
    // The fraction runs across the card, at half its height. A card that starts at x = 100 and is
    // 240 wide gives x = 148 for 0.2. A card scrolled out of view gives a point outside the
    // viewport.
    const QRectF frame = board.grid()->cardRectInViewport(position);
    return QPoint(int(frame.left() + frame.width() * fraction), int(frame.center().y()));
}

QStringList titles(const ProjectPtr& project)
{
    // Reads the project's top level, not the board, so it shows a move before the cards have
    // caught up.
    QStringList list;
    for (const BinderItem& item : project->items())
        list.append(item.title());
    return list;
}

}  // namespace

void IndexCardsViewTest::keysMoveSelectOpenAndTrash()
{
    CardBoardLibrary library;
    WindowStandIn window;
    int beeps = 0;
    // Counts the beeps in place of a sound. The callback refers to a local variable, which is why
    // the player is reset at the end of the test.
    Beep::setPlayer([&beeps] { ++beeps; });
    IndexCardsView board(*library.workspace, library.top(library.novel), window.actions());
    window.board = &board;
    board.resize(1040, 600);
    board.show();
    QVERIFY(QTest::qWaitForWindowExposed(&board));
    CardGridView* grid = board.grid();
    QVERIFY(grid->hasFocus());

    // With nothing selected, the first arrow key picks the first card.
    QTest::keyClick(grid, Qt::Key_Right);
    QCOMPARE(board.selectedIDs(), QSet<QUuid>{library.a->id()});
    QTest::keyClick(grid, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(grid, Qt::Key_Right, Qt::ShiftModifier);
    // Shift extends the selection from A over B to Part. The window gets it split into sheets and
    // groups.
    QCOMPARE(window.sheets, (QSet<QUuid>{library.a->id(), library.b->id()}));
    QCOMPARE(window.groups, QSet<QUuid>{library.part->id()});
    QTest::keyClick(grid, Qt::Key_Return);  // three selected
    QCOMPARE(beeps, 1);
    // There is no level above the project, so the key only beeps.
    QTest::keyClick(grid, Qt::Key_Up, Qt::ControlModifier);  // the top level
    QCOMPARE(beeps, 2);
    // Three cards are selected, but just the first sheet is opened.
    QTest::keyClick(grid, Qt::Key_O, Qt::ControlModifier);  // the first sheet
    QCOMPARE(window.opened, QList<QString>{QStringLiteral("A")});

    QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(board.selectedIDs().size(), 4);
    // With all four selected, adding Shift leaves the selection as it is.
    QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(board.selectedIDs().size(), 4);

    // Return on one card opens its field, which then keeps the keys.
    QTest::keyClick(grid, Qt::Key_Left);  // from the cursor, on the third card
    QCOMPARE(board.selectedIDs(), QSet<QUuid>{library.b->id()});
    QTest::keyClick(grid, Qt::Key_Return);
    QVERIFY(board.synopsisField());
    // In the field these keys belong to the text. If they reached the grid, the first would move
    // the selection and the second would put B in the trash.
    QTest::keyClick(board.synopsisField(), Qt::Key_Left);
    QTest::keyClick(board.synopsisField(), Qt::Key_Delete);
    QCOMPARE(board.selectedIDs(), QSet<QUuid>{library.b->id()});
    QTest::keyClick(board.synopsisField(), Qt::Key_Escape);
    QVERIFY(grid->hasFocus());

    // Delete trashes the selected sheets, never groups.
    QTest::keyClick(grid, Qt::Key_Right);
    // The step before moved to Part, and this one takes B in again, so a sheet and a group are
    // selected together.
    QTest::keyClick(grid, Qt::Key_Left, Qt::ShiftModifier);
    QCOMPARE(board.selectedIDs(), (QSet<QUuid>{library.b->id(), library.part->id()}));
    QTest::keyClick(grid, Qt::Key_Delete);
    // B has gone and Part stays, although both were selected. The project changes at once, while
    // the board's cards are polled.
    QCOMPARE(titles(library.novel), (QStringList{QStringLiteral("A"), QStringLiteral("Part"), QStringLiteral("Empty")}));
    QTRY_COMPARE(board.cards().size(), 3);

    // Ctrl+Down on a group opens it.
    window.opened.clear();
    board.applySelection({library.part->id()});
    QTest::keyClick(grid, Qt::Key_Down, Qt::ControlModifier);
    QCOMPARE(window.opened, QList<QString>{QStringLiteral("Part")});
    // Takes out the callback before the counter it refers to goes out of scope.
    Beep::setPlayer({});
}

void IndexCardsViewTest::clicksSelectAndTheGapClears()
{
    CardBoardLibrary library;
    WindowStandIn window;
    IndexCardsView board(*library.workspace, library.top(library.novel), window.actions());
    window.board = &board;
    board.resize(1040, 600);
    board.show();
    QVERIFY(QTest::qWaitForWindowExposed(&board));
    QWidget* viewport = board.grid()->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, pointIn(board, 1, 0.5));
    QCOMPARE(board.selectedIDs(), QSet<QUuid>{library.b->id()});
    // Ctrl adds position 3, Empty, to B and makes it the start of the next range.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, pointIn(board, 3, 0.5));
    QCOMPARE(board.selectedIDs(), (QSet<QUuid>{library.b->id(), library.empty->id()}));
    // The range runs from position 3 back to 1, so Part in between joins B and Empty.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, pointIn(board, 1, 0.5));
    QCOMPARE(board.selectedIDs().size(), 3);
    // The gap between the first two cards.
    const QRectF first = board.grid()->cardRectInViewport(0);
    // Nine points right of the first card lies in the space before the second one. A click there
    // clears the selection but leaves the cursor.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(int(first.right() + 9), int(first.center().y())));
    QVERIFY(board.selectedIDs().isEmpty());
    QTest::keyClick(board.grid(), Qt::Key_Right);
    QCOMPARE(board.selectedIDs(), QSet<QUuid>{library.part->id()});  // on from the cursor card, position 1
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, pointIn(board, 2, 0.5));
    QCOMPARE(window.opened, QList<QString>{QStringLiteral("Part")});
}

void IndexCardsViewTest::dropsMoveCardsOnTheNextTurn()
{
    CardBoardLibrary library;
    WindowStandIn window;
    IndexCardsView board(*library.workspace, library.top(library.novel), window.actions());
    window.board = &board;
    board.resize(1040, 600);
    board.show();
    QVERIFY(QTest::qWaitForWindowExposed(&board));
    // The test owns the payload for all its drags, as the drag events merely point at it.
    const std::unique_ptr<QMimeData> moveA(BinderDragItem{BinderItemKind::sheet, library.a->id(), {}}.toMimeData());

    // The indicator follows the pointer: before, after, into.
    QVERIFY(sendDrag(board, QEvent::DragEnter, pointIn(board, 1, 0.2), *moveA));
    // At 0.49 the pointer is still in the left half of a sheet's card, so the drop would go before
    // B.
    QVERIFY(sendDrag(board, QEvent::DragMove, pointIn(board, 1, 0.49), *moveA));
    QCOMPARE(board.grid()->dropTarget()->placement, IndexCards::DropPlacement::before);
    // The middle of a group's card means into the group. On a sheet's card the same spot would
    // choose a side.
    QVERIFY(sendDrag(board, QEvent::DragMove, pointIn(board, 2, 0.5), *moveA));
    QCOMPARE(board.grid()->dropTarget()->id, library.part->id());
    QCOMPARE(board.grid()->dropTarget()->placement, IndexCards::DropPlacement::into);
    grab(board, QStringLiteral("drop-into"));
    QVERIFY(sendDrag(board, QEvent::DragMove, pointIn(board, 1, 0.8), *moveA));
    QCOMPARE(board.grid()->dropTarget()->placement, IndexCards::DropPlacement::after);
    grab(board, QStringLiteral("drop-after"));

    // Dropped after B: the move waits for the next turn of the event loop.
    QVERIFY(sendDrag(board, QEvent::Drop, pointIn(board, 1, 0.8), *moveA));
    // The indicator goes with the drop, while the project still has its old order.
    QVERIFY(!board.grid()->dropTarget());
    QCOMPARE(titles(library.novel).front(), QStringLiteral("A"));
    // Polling runs the event loop, which lets the waiting move happen: A, B, Part, Empty becomes
    // B, A, Part, Empty.
    QTRY_COMPARE(titles(library.novel),
                 (QStringList{QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("Part"), QStringLiteral("Empty")}));
    QCOMPARE(board.selectedIDs(), QSet<QUuid>{library.a->id()});

    // Into the group: the group alone selected.
    QVERIFY(sendDrag(board, QEvent::Drop, pointIn(board, 0, 0.6), *moveA));  // B's right half: after B, unchanged
    // This drop changes nothing that could be polled for, so the event loop gets one short run
    // before the order is checked.
    QTest::qWait(1);
    QCOMPARE(titles(library.novel).at(1), QStringLiteral("A"));
    QVERIFY(sendDrag(board, QEvent::Drop, pointIn(board, 2, 0.5), *moveA));
    // Part held P1 and now has A as well. The selection passes to the group, as A's card has left
    // this board.
    QTRY_COMPARE(library.part->children().size(), 2);
    QCOMPARE(window.groups, QSet<QUuid>{library.part->id()});

    // A payload that does not decode is not taken and keeps the selection.
    QMimeData broken;
    // The type is the right one and the content is not JSON, so the refusal has to come from
    // decoding and not from the type check.
    broken.setData(BinderDragItem::mimeType, "{not json");
    QVERIFY(!sendDrag(board, QEvent::Drop, pointIn(board, 0, 0.2), broken));
    QCOMPARE(window.groups, QSet<QUuid>{library.part->id()});

    // The background takes drops to the end of the container.
    const std::unique_ptr<QMimeData> moveB(BinderDragItem{BinderItemKind::sheet, library.b->id(), {}}.toMimeData());
    // The three cards left, B, Part and Empty, fill one row, and this point lies below it.
    QVERIFY(sendDrag(board, QEvent::Drop, QPoint(500, 560), *moveB));
    QTRY_COMPARE(titles(library.novel).last(), QStringLiteral("B"));

    // The drag picture: the card at 200 × 124 with the red count.
    board.applySelection({library.b->id(), library.part->id(), QUuid::createUuid()});
    const QPixmap picture = board.dragPicture(board.cards().back());
    QVERIFY(picture.width() >= 200);
    if (const QString folder = qEnvironmentVariable("TW_CARD_GRABS"); !folder.isEmpty())
        picture.save(folder + QStringLiteral("/drag-picture.png"));
}

void IndexCardsViewTest::foreignDragsAndTheGuideAreRefused()
{
    // The clock stands still in this test, so the hint cannot run out by itself between two
    // checks.
    ManualClock clock(QDateTime(QDate(2026, 1, 1), QTime(9, 0), Qt::UTC));
    ManualClockScheduler scheduler(clock);
    ScopedScheduler installed(scheduler);
    CardBoardLibrary library;
    WindowStandIn window;
    IndexCardsView board(*library.workspace, library.top(library.novel), window.actions());
    board.resize(1040, 600);
    board.show();
    QVERIFY(QTest::qWaitForWindowExposed(&board));

    QMimeData text;
    text.setText(QStringLiteral("words from elsewhere"));
    // Plain text is refused at each stage: on entering, on moving and when drop() is called
    // directly. No drop target may be left behind.
    QVERIFY(!sendDrag(board, QEvent::DragEnter, pointIn(board, 1, 0.2), text));
    QVERIFY(!sendDrag(board, QEvent::DragMove, pointIn(board, 1, 0.2), text));
    QVERIFY(!board.grid()->dropTarget());
    QVERIFY(!board.drop(text, std::nullopt));
    const std::unique_ptr<QMimeData> withFile(BinderDragItem{BinderItemKind::sheet, library.a->id(), {}}.toMimeData());
    // The payload now holds a valid card and a file. The file makes the grid refuse it, so it is
    // not taken as a card move.
    withFile->setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/x.txt"))});
    QVERIFY(!sendDrag(board, QEvent::DragMove, pointIn(board, 1, 0.2), *withFile));
    QVERIFY(!board.grid()->dropTarget());

    // A list board takes nothing but its cards still drag out.
    IndexCardsView list(*library.workspace, {QList<SheetInProject>{{library.a, library.novel}}, QStringLiteral("All Sheets"),
                                             QStringLiteral("tray.full"), {}},
                        window.actions());
    list.resize(800, 500);
    list.show();
    const std::unique_ptr<QMimeData> moveB(BinderDragItem{BinderItemKind::sheet, library.b->id(), {}}.toMimeData());
    QVERIFY(!sendDrag(list, QEvent::DragEnter, pointIn(list, 0, 0.2), *moveB));
    // A list refuses because it has no order of its own to drop into, not because it is read-only,
    // so the hint stays away.
    QVERIFY(!list.showsReadOnlyHint());

    // The guide: the hint on entering, a forbidden pointer, no drop, no drag.
    IndexCardsView guide(*library.workspace, library.top(library.guide), window.actions());
    guide.resize(800, 500);
    guide.show();
    QVERIFY(QTest::qWaitForWindowExposed(&guide));
    // Entering is accepted even though nothing can be dropped: Qt sends no move events to a widget
    // that refuses the enter. The moves that follow are then refused, which gives the forbidden
    // pointer.
    QVERIFY(sendDrag(guide, QEvent::DragEnter, pointIn(guide, 0, 0.5), *moveB));
    QVERIFY(guide.showsReadOnlyHint());
    QVERIFY(!sendDrag(guide, QEvent::DragMove, pointIn(guide, 0, 0.5), *moveB));
    QVERIFY(!guide.grid()->dropTarget());
    QVERIFY(!guide.drop(*moveB, std::nullopt));
    // Hidden here so that the press and move below start without a hint. The refused startDrag()
    // must not bring it back either.
    guide.hideReadOnlyHint();
    QVERIFY(!guide.startDrag(0));
    // A press and a move of 6 points on a guide card ends with the hint.
    QWidget* viewport = guide.grid()->viewport();
    const QPoint start = pointIn(guide, 0, 0.5);
    QTest::mousePress(viewport, Qt::LeftButton, {}, start);
    // Made by hand so that the event carries the left button as held down, as it is during a drag.
    QMouseEvent move(QEvent::MouseMove, start + QPoint(6, 0), viewport->mapToGlobal(start + QPoint(6, 0)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    // During the move there is no hint yet. It comes with the release.
    QVERIFY(!guide.showsReadOnlyHint());
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, start + QPoint(6, 0));
    QVERIFY(guide.showsReadOnlyHint());
    // Welcome is still the guide's one item, so none of the refused drags changed the project.
    QCOMPARE(library.guide->items().size(), 1);
}

void IndexCardsViewTest::groupMenusOpenAndDeleteGroups()
{
    CardBoardLibrary library;
    WindowStandIn window;
    IndexCardsView board(*library.workspace, library.top(library.novel), window.actions());
    QStringList asked;
    board.setConfirm([&asked](const QString& title, const QString&, const QString&) {
        // The title is added before the answer: at the first question the size is 1 and the answer
        // no, at the second it is 2 and the answer yes.
        asked.append(title);
        return asked.size() > 1;  // cancelled once, then confirmed
    });
    // Builds the card's menu anew and runs the first entry with that title that has an action.
    // False means there was none. True means that the action ran, not that the user agreed to it.
    const auto run = [&board](const CardItem& card, const QString& title) {
        for (const MenuEntry& entry : board.cardMenu(card))
            if (entry.title == title && entry.action) {
                entry.action();
                return true;
            }
        return false;
    };
    // A copy of the card at position 2, Part. It stays usable while the board changes underneath.
    const CardItem part = board.cards().at(2);
    QVERIFY(run(part, QStringLiteral("Open")));
    QCOMPARE(window.opened, QList<QString>{QStringLiteral("Part")});
    QVERIFY(run(part, QStringLiteral("Edit Synopsis")));
    QVERIFY(board.editingID() == part.id());
    // Closes the field again, so no draft is open when the group is deleted.
    board.cancelSynopsis();
    QVERIFY(run(part, QStringLiteral("Delete Group…")));
    // The first question was answered no, so all four items are still there.
    QCOMPARE(titles(library.novel).size(), 4);
    QVERIFY(run(part, QStringLiteral("Delete Group…")));
    QCOMPARE(asked.front(), QStringLiteral("Delete the group “Part”?"));
    // Its sheets take its place.
    QCOMPARE(titles(library.novel),
             (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("P1"), QStringLiteral("Empty")}));
    // Taken from the board anew after the deletion. A is still at position 0.
    const CardItem a = board.cards().at(0);
    QVERIFY(run(a, QStringLiteral("Open")));
    QCOMPARE(window.opened.last(), QStringLiteral("A"));
}

void IndexCardsViewTest::aNewBoardTakesTheKeysAtItsFirstSelectedCard()
{
    CardBoardLibrary library;
    // With the four cards of the library and Far at the end there are 45, which puts Far at
    // position 44, well below the first screen.
    for (int i = 0; i < 40; ++i)
        library.novel->appendItem(BinderItem(ModelFactories::sheet(QStringLiteral("Card %1").arg(i))));
    const SheetPtr far = ModelFactories::sheet(QStringLiteral("Far"));
    library.novel->appendItem(BinderItem(far));
    WindowStandIn window;
    IndexCardsView board(*library.workspace, library.top(library.novel), window.actions());
    window.board = &board;
    // The selection is set before the board has its size or is shown, so the scrolling to the card
    // has to wait for the layout.
    board.setSelection({far->id()}, {});
    board.resize(1040, 600);
    board.show();
    QVERIFY(QTest::qWaitForWindowExposed(&board));
    // No click or key has happened yet. Anchor and cursor come from the selection alone, so arrow
    // keys start at Far and not at the first card.
    QCOMPARE(board.cardSelection().anchor(), far->id());
    QCOMPARE(board.cardSelection().cursor(), far->id());
    // The centre of the card must lie inside the viewport. Scrolling may come after the window is
    // exposed, so this is polled.
    QTRY_VERIFY(board.grid()->viewport()->rect().contains(
        board.grid()->cardRectInViewport(board.grid()->positionOf(far->id())).center().toPoint()));
    QVERIFY(board.grid()->hasFocus());
    // One step left of Far is the last of the numbered cards. Had the cursor been unset, the key
    // would not have started from here.
    QTest::keyClick(board.grid(), Qt::Key_Left);
    QCOMPARE(window.sheets.size(), 1);
    QVERIFY(!window.sheets.contains(far->id()));
}

QTEST_MAIN(IndexCardsViewTest)
#include "IndexCardsViewTest.moc"
