/*
 * Checks the widgets that show or set a status: pie, stamp, badge, menu and picker, plus the
 * layout that wraps child widgets. The painted ones are judged by pixels, either grabbed from a
 * widget or painted into a transparent image, while the others are judged by their text, check
 * marks and effect on the model. Many tests change the project after the view exists, since the
 * views must follow renames, reorders and new statuses without being rebuilt. The fixture's six
 * default statuses, “to-do” first and “done” last, set the fractions and indexes used here.
 */
#include "StatusViewsTest.h"

#include "FlowLayout.h"
#include "GroupRef.h"
#include "ProjectDoc.h"
#include "SheetRef.h"
#include "StatusMenu.h"
#include "StatusOperations.h"
#include "StatusPaint.h"
#include "StatusPicker.h"
#include "StatusViews.h"
#include "ViewsFixture.h"

#include <QPainter>
#include <QTest>
#include <QtMath>

namespace {

// The pixel of a 44 × 44 pie at an hour of the clock face, halfway out.
QColor pixelAt(const QImage& image, int hour)
{
    // An hour is 30 degrees, counted clockwise from twelve. Image y grows downwards, so x takes
    // the sine and y the negative cosine. For 44 pixels the radius is 11: hour 3 gives (22 + 11,
    // 22), the point (33, 22).
    const qreal angle = qDegreesToRadians(hour * 30.0);
    const QPointF centre(image.width() / 2.0, image.height() / 2.0);
    const QPointF point = centre + QPointF(std::sin(angle), -std::cos(angle)) * image.width() * 0.25;
    return image.pixelColor(point.toPoint());
}

// Empty means the widget's background, as its corner shows it.
bool empty(const QImage& image, int hour)
{
    // The corner lies outside the circle, so it shows the background whatever the pie's fill is.
    return pixelAt(image, hour) == image.pixelColor(0, 0);
}

// Allows each channel to be off by up to 39, so that blending does not fail the comparison; the
// alpha check rejects a first colour that is largely transparent.
bool near(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 && std::abs(a.blue() - b.blue()) < 40
        && a.alpha() > 200;
}

// The size is fixed at 44 × 44 because pixelAt reads a square picture.
QImage pie(const ViewsFixture& fixture, const QString& id)
{
    StatusPie view({id, std::nullopt}, fixture.novel);
    view.resize(44, 44);
    return ViewsFixture::grab(view, QStringLiteral("pie-") + id);
}

// Matches the visible text exactly and returns null when there is none. Callers use the result
// directly, so the text must be one the menu contains.
QAction* actionNamed(QMenu& menu, const QString& text)
{
    for (QAction* action : menu.actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

}  // namespace

void StatusViewsTest::pieFillsByPlaceInTheList()
{
    ViewsFixture fixture;
    // First of six fills 1/6 of the circle, 60 degrees from twelve to two o'clock: hour 1 is
    // inside and hour 11 is not.
    const QImage toDo = pie(fixture, QStringLiteral("to-do"));
    QVERIFY(!empty(toDo, 1));
    QVERIFY(empty(toDo, 11));
    // Fifth of six fills 5/6, or 300 degrees, which ends at ten o'clock: hour 9 is filled and hour
    // 11 is still empty.
    const QImage finalDraft = pie(fixture, QStringLiteral("final-draft"));
    QVERIFY(!empty(finalDraft, 9));
    QVERIFY(empty(finalDraft, 11));
    const QImage done = pie(fixture, QStringLiteral("done"));
    QVERIFY(near(pixelAt(done, 11), StatusPaint::finishedColor()));
    QVERIFY(near(pixelAt(done, 5), StatusPaint::finishedColor()));

    // "done" moved to the top fills a sixth, in grey.
    moveStatuses({5}, 0, *fixture.novel);
    const QImage moved = pie(fixture, QStringLiteral("done"));
    QVERIFY(!near(pixelAt(moved, 1), StatusPaint::finishedColor()));
    // The sixth ends at two o'clock, so hour 5, filled before the move, shows the background
    // again.
    QVERIFY(empty(moved, 5));
}

void StatusViewsTest::stampAndBadgeFollowTheList()
{
    ViewsFixture fixture;
    StatusStamp stamp({QStringLiteral("done"), std::nullopt}, fixture.novel);
    stamp.resize(260, 160);
    // Mouse events must pass through the stamp to the widget it lies over.
    QVERIFY(stamp.testAttribute(Qt::WA_TransparentForMouseEvents));
    QCOMPARE(stamp.accessibleName(), QStringLiteral("Status: Done"));
    // “done” counts as finished because it is last in the list, not because of its id; the same
    // check turns false below once it has moved to the top.
    QVERIFY(stamp.look().stampFinished);
    ViewsFixture::grab(stamp, QStringLiteral("stamp-done"));

    StatusBadge badge({QStringLiteral("to-do"), std::nullopt}, fixture.novel);
    badge.resize(badge.sizeHint());
    QCOMPARE(badge.toolTip(), QStringLiteral("Status: To Do"));
    ViewsFixture::grab(badge, QStringLiteral("badge-to-do"));

    // Renaming and reordering reach the views at once.
    renameStatus(QStringLiteral("to-do"), QStringLiteral("Someday"), *fixture.novel);
    // Read straight after the change with no event processing between, so the update must be made
    // synchronously.
    QCOMPARE(badge.toolTip(), QStringLiteral("Status: Someday"));
    moveStatuses({5}, 0, *fixture.novel);
    QVERIFY(!stamp.look().stampFinished);

    // A long name shrinks but still draws.
    StatusStamp longStamp({QStringLiteral("x"), QStringLiteral("A very long status name indeed")}, fixture.novel);
    longStamp.resize(200, 120);
    // This checks only that a picture comes back. How far the stamp may reach is measured pixel by
    // pixel in stampStaysInsideItsRectangle.
    QVERIFY(!ViewsFixture::grab(longStamp, QStringLiteral("stamp-long")).isNull());
}

// Qt Test calls this before the test of the same name and then runs that test once per row. Column
// names and types must match the QFETCH lines there.
void StatusViewsTest::stampStaysInsideItsRectangle_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("card");
    QTest::newRow("short name, card") << QStringLiteral("Done") << QSize(188, 104);
    QTest::newRow("40 characters, card") << QString(40, QLatin1Char('W')) << QSize(188, 104);
    QTest::newRow("40 characters with spaces, small card") << QStringLiteral("Waiting for the editor's second reading")
                                                            << QSize(128, 70);
    // Here the height is the tight side; the rows before it press mostly on the width.
    QTest::newRow("40 characters, low and wide") << QString(40, QLatin1Char('M')) << QSize(400, 30);
    QTest::newRow("one character, narrow") << QStringLiteral("W") << QSize(40, 60);
}

// The stamp painted into a card's rectangle in the middle of a larger
// picture: every pixel it sets lies inside the rectangle, clear of its edge
// (shrunk and elided to fit, not cut off), and some are set.
void StatusViewsTest::stampStaysInsideItsRectangle()
{
    QFETCH(QString, name);
    QFETCH(QSize, card);
    const QRect rect(QPoint(120, 120), card);
    // Adds 120 pixels of empty room on every side, so paint that strays is caught instead of being
    // clipped by the image. A card of 188 × 104 gives a picture of 428 × 344.
    QImage picture(card + QSize(240, 240), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        StatusPaint::stamp(painter, rect, StatusLook{name, 0.5, false, false});
    }
    int inside = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (qAlpha(picture.pixel(x, y)) == 0)
                continue;
            // Shrinking by one pixel makes paint on the edge fail as well, since a stamp cut off
            // by clipping would leave pixels there. For 188 × 104 the allowed range is x 121 to
            // 306 and y 121 to 222.
            if (!rect.adjusted(1, 1, -1, -1).contains(x, y))
                QFAIL(qPrintable(QStringLiteral("stamp pixel at %1,%2 outside or on the edge of %3×%4 at 120,120")
                                     .arg(x).arg(y).arg(card.width()).arg(card.height())));
            ++inside;
        }
    }
    // Without this, a stamp that painted nothing would pass.
    QVERIFY(inside > 0);
}

void StatusViewsTest::menuChecksAndAppliesToEveryItem()
{
    ViewsFixture fixture;
    fixture.a->setStatus(QStringLiteral("to-do"));
    fixture.b->setStatus(QStringLiteral("done"));
    QList<ProjectPtr> edited;
    const auto edit = [&](const ProjectPtr& project) { edited.append(project); };
    const QList<SheetInProject> pairs{{fixture.a, fixture.novel}, {fixture.b, fixture.novel}};

    // The two sheets have different statuses, so no entry may be checked.
    std::unique_ptr<StatusMenu> mixed(StatusMenu::forSheets(pairs, fixture.novel, edit));
    QStringList titles;
    for (QAction* action : mixed->actions()) {
        titles.append(action->isSeparator() ? QStringLiteral("—") : action->text());
        QVERIFY(!action->isChecked());
    }
    QCOMPARE(titles, (QStringList{"No Status", "—", "To Do", "In Progress", "First Draft", "Revised Draft",
                                  "Final Draft", "Done", "—", "Edit…"}));
    actionNamed(*mixed, QStringLiteral("Done"))->trigger();
    // Sheet b was “done” already, so it is sheet a that shows the choice reaching the other items.
    QCOMPARE(fixture.a->status(), QStringLiteral("done"));

    std::unique_ptr<StatusMenu> same(StatusMenu::forSheets(pairs, fixture.novel, edit));
    QVERIFY(actionNamed(*same, QStringLiteral("Done"))->isChecked());
    actionNamed(*same, QStringLiteral("Done"))->trigger();  // applies again, never clears
    QCOMPARE(fixture.b->status(), QStringLiteral("done"));
    actionNamed(*same, QStringLiteral("Edit…"))->trigger();
    QCOMPARE(edited, QList<ProjectPtr>{fixture.novel});

    // Outside a host "Edit…" does nothing.
    std::unique_ptr<StatusMenu> unhosted(StatusMenu::forSheets(pairs, fixture.novel, {}));
    actionNamed(*unhosted, QStringLiteral("Edit…"))->trigger();

    const GroupPtr part = GroupRef::create({.id = QUuid::createUuid(), .title = QStringLiteral("Part")});
    fixture.novel->appendItem(BinderItem(part));
    std::unique_ptr<StatusMenu> group(StatusMenu::forGroup(part, fixture.novel, edit));
    // A new group has no status, which the menu shows by checking “No Status”.
    QVERIFY(actionNamed(*group, QStringLiteral("No Status"))->isChecked());
    actionNamed(*group, QStringLiteral("First Draft"))->trigger();
    QCOMPARE(part->status(), QStringLiteral("first-draft"));
}

void StatusViewsTest::pickerFollowsTheSheetAndIsOffInTheGuide()
{
    ViewsFixture fixture;
    StatusPicker picker(fixture.a, fixture.novel);
    QCOMPARE(picker.currentText(), QStringLiteral("No Status"));
    QVERIFY(picker.isEnabled());
    fixture.a->setStatus(QStringLiteral("revised-draft"));
    QCOMPARE(picker.currentText(), QStringLiteral("Revised Draft"));
    // An id the project does not list reads as No Status.
    fixture.a->setStatus(QStringLiteral("gone"));
    QCOMPARE(picker.currentText(), QStringLiteral("No Status"));

    const int done = picker.findText(QStringLiteral("Done"));
    picker.setCurrentIndex(done);
    // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the signal
    // is sent by hand to stand for one.
    emit picker.activated(done);
    QCOMPARE(fixture.a->status(), QStringLiteral("done"));

    // Set before the second picker is built, so this covers the state a picker starts with.
    fixture.novel->setIsReadOnlyGuide(true);
    StatusPicker guide(fixture.b, fixture.novel);
    QVERIFY(!guide.isEnabled());
}

void StatusViewsTest::flowLayoutWrapsItsChildren()
{
    QWidget host;
    auto* flow = new FlowLayout(6, &host);
    QList<QWidget*> children;
    for (const QSize size : {QSize(100, 20), QSize(120, 20), QSize(90, 28)}) {
        auto* child = new QWidget(&host);
        child->setFixedSize(size);
        flow->addWidget(child);
        children.append(child);
    }
    // 100 + 6 + 120 is exactly 226, so two children fit in the first row and the third wraps. The
    // height is the first row, the gap and the second row: 54.
    QCOMPARE(flow->heightForWidth(226), 20 + 6 + 28);
    // The hint puts all children in one row: 100 + 120 + 90 plus two gaps of 6 is 322 wide, and
    // the tallest child gives 28.
    QCOMPARE(flow->sizeHint(), QSize(322, 28));
    flow->setGeometry(QRect(0, 0, 226, 60));
    QCOMPARE(children[0]->geometry().topLeft(), QPoint(0, 0));
    // The second child starts after the first and the gap, 100 + 6; the third starts below the
    // first row, at 20 + 6.
    QCOMPARE(children[1]->geometry().topLeft(), QPoint(106, 0));
    QCOMPARE(children[2]->geometry().topLeft(), QPoint(0, 26));
}
