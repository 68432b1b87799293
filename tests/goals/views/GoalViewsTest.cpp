/*
 * Builds the goal popover, length summary, status breakdown, daily chart and statistics window
 * from made-up data, then reads their labels, tints and sizes back through accessors and object
 * names. Projects, sheets and goals are set up before a view opens on them. Some values are there
 * at once, others arrive through the event loop, so the tests wait for a condition with a time
 * limit before they compare. Expected dates follow the fixture's clock, on which today is Mar 5.
 */
#include "ContentUnavailableView.h"
#include "DailyWordsChart.h"
#include "EventLoopWait.h"
#include "FlameSymbol.h"
#include "GoalProgressBar.h"
#include "LengthSummary.h"
#include "ProgressFixture.h"
#include "ProgressRing.h"
#include "ProjectGoalPopover.h"
#include "ProjectColor.h"
#include "ProjectGoalRow.h"
#include "StatusBreakdown.h"
#include "StatusPaint.h"
#include "UserDefaults.h"
#include "WritingStatisticsModel.h"
#include "WritingStatisticsView.h"

#include <QApplication>
#include <QBarSet>
#include <QCategoryAxis>
#include <QClipboard>
#include <QLabel>
#include <QLineSeries>
#include <QMenu>
#include <QPointer>
#include <QStackedBarSeries>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QUrlQuery>

namespace {

// Saves what a test shows as a PNG when TW_GRAB_DIR names a folder, so the
// screens can be looked at.
void grabTo(QWidget& widget, const QString& name)
{
    // An unset variable reads as an empty string, so an ordinary run saves no picture.
    const QString folder = qEnvironmentVariable("TW_GRAB_DIR");
    QCoreApplication::processEvents();  // pending layouts first
    if (!folder.isEmpty())
        widget.grab().save(folder + u'/' + name + QStringLiteral(".png"));
}

StatusDef builtIn(const char* id)
{
    // Only the id is given. The breakdown test sees the ids turned into titles, "to-do" into "To
    // Do".
    return {QString::fromLatin1(id), std::nullopt};
}

QLabel* labelNamed(const QWidget& parent, const char* name)
{
    // The search goes through all descendants and gives null when no label has the name, which the
    // popover test uses to see that the percentage has gone.
    return parent.findChild<QLabel*>(QString::fromLatin1(name));
}

}  // namespace

// QTest runs the private slots as tests in the order they are declared, so a new test has to be
// listed here to run.
class GoalViewsTest : public QObject {
    Q_OBJECT

private slots:
    void popoverShowsGoalStatusesLengthAndShare();
    void popoverFollowsEditsAndClosesWithItsProject();
    void popoverDropsALengthThatComesTooLate();
    void lengthSummary();
    void statusBreakdown();
    void statisticsWindowWithoutWriting();
    void statisticsWindowWithWriting();
    void chartSelection();
    void goalSettings();
};

void GoalViewsTest::popoverShowsGoalStatusesLengthAndShare()
{
    ProgressFixture library;
    const ProjectPtr project = library.addProject(QStringLiteral("Winter Tale"), 80'000);
    project->setColorName(QStringLiteral("purple"));
    project->setStatuses({builtIn("to-do"), builtIn("in-progress"), builtIn("done")});
    project->setDeadline(QDateTime(QDate(2025, 3, 14), QTime(12, 0), Qt::UTC));
    // Five sheets of 2,000 words and one of 2,345 make 12,345 of 80,000, or 15.4%, shown as 15%.
    // The empty sheet adds no words but still counts in "1 of 7 sheets".
    for (int i = 0; i < 5; ++i)
        ProgressFixture::addSheet(project, 2'000, QStringLiteral("to-do"));
    ProgressFixture::addSheet(project, 2'345, QStringLiteral("done"));
    ProgressFixture::addSheet(project, 0);

    ProjectGoalPopover popover(*library.workspace, project);
    popover.show();
    // The length is counted in the background and is not there when show() returns, so
    // LengthSummary is looked up only after it has arrived.
    QVERIFY(EventLoopWait::until([&] { return popover.length().has_value(); }, 5'000));
    QCOMPARE(popover.width(), 280);
    auto* ring = popover.findChild<ProgressRing*>(QStringLiteral("goalRing"));
    QVERIFY(ring);
    QCOMPARE(ring->size(), QSize(140, 140));
    // The ring holds the exact fraction. Only the label beside it is rounded to whole percents.
    QCOMPARE(ring->progress(), 12'345.0 / 80'000.0);
    QCOMPARE(ring->tint(), ProjectColor::colorForKey(QStringLiteral("purple")));
    QCOMPARE(labelNamed(popover, "goalPercent")->text(), QStringLiteral("15%"));
    QVERIFY(popover.findChild<StatusBreakdown*>());
    QVERIFY(popover.findChild<LengthSummary*>());
    QCOMPARE(popover.findChild<LengthSummary*>()->valueOf(QStringLiteral("Words")), QStringLiteral("12,345"));

    QToolButton* share = popover.shareButton();
    QVERIFY(share);
    QCOMPARE(share->text(), QStringLiteral("Share Progress…"));
    const QList<QAction*> choices = share->menu()->actions();
    QCOMPARE(choices.size(), 2);
    QCOMPARE(choices[0]->text(), QStringLiteral("Copy"));
    QCOMPARE(choices[1]->text(), QStringLiteral("Email…"));
    // Triggering the action does what a click in the menu would, without opening the menu, and
    // leaves the text on the clipboard for the next check.
    choices[0]->trigger();
    QCOMPARE(QApplication::clipboard()->text(),
             QString::fromUtf8("I've written 12,345 words (15% of my goal) on my project “Winter Tale” using "
                               "Tarnwicket! 1 of 7 sheets are “Done”."));
    // A bare "&" would end the body and start another query item, and a bare "%" would read as an
    // escape. Getting the same text back shows that both were encoded.
    const QUrl mail = ProjectGoalPopover::mailURL(QString::fromUtf8("50% & more = “yes”"));
    QCOMPARE(mail.scheme(), QStringLiteral("mailto"));
    QCOMPARE(QUrlQuery(mail).queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded),
             QString::fromUtf8("50% & more = “yes”"));
    grabTo(popover, QStringLiteral("popover"));
}

void GoalViewsTest::popoverFollowsEditsAndClosesWithItsProject()
{
    ProgressFixture library;
    const ProjectPtr project = library.addProject(QStringLiteral("Novel"), 1'000);
    const SheetPtr sheet = ProgressFixture::addSheet(project, 100);
    auto* popover = new ProjectGoalPopover(*library.workspace, project);
    // With this attribute closing also deletes the popover, so it lives on the heap and is
    // followed through a QPointer, which turns null when the object goes.
    popover->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<ProjectGoalPopover> alive(popover);
    popover->show();
    // The percentage is there as soon as the popover shows, 100 of 1,000 words, without waiting
    // for the length count.
    QCOMPARE(labelNamed(*popover, "goalPercent")->text(), QStringLiteral("10%"));

    sheet->setWordCount(1'000);
    // The label is looked up again on each try, so the check does not depend on the popover
    // keeping the same label when it refreshes.
    QVERIFY(EventLoopWait::until([&] { return labelNamed(*popover, "goalPercent")->text() == QStringLiteral("100%"); }, 2'000));
    QCOMPARE(popover->findChild<ProgressRing*>()->tint(), StatusPaint::finishedColor());

    // Without a goal or statuses the popover holds only the length, then nothing.
    project->setWordCountGoal(0);
    QVERIFY(EventLoopWait::until([&] { return !labelNamed(*popover, "goalPercent"); }, 2'000));
    QVERIFY(!popover->shareButton());

    // Archiving the project is the first of two ways it can go away under an open popover.
    // Removing it from the workspace, below, is the second.
    project->setIsArchived(true);
    QVERIFY(EventLoopWait::until([&] { return !alive->isVisible(); }, 2'000));
    // Closing only posts the deletion. Sending the deferred deletes by hand carries it out now, so
    // that the pointer can be checked in the next line.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(alive.isNull());

    auto* second = new ProjectGoalPopover(*library.workspace, project);
    second->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<ProjectGoalPopover> secondAlive(second);
    // The second popover is made while the project is still archived, so the project is brought
    // back before showing. Its closing is then due to the emptied workspace alone.
    project->setIsArchived(false);
    second->show();
    library.workspace->setProjects({});
    QVERIFY(EventLoopWait::until([&] { return !secondAlive->isVisible(); }, 2'000));
}

void GoalViewsTest::popoverDropsALengthThatComesTooLate()
{
    ProgressFixture library;
    const ProjectPtr project = library.addProject(QStringLiteral("Novel"), 1'000);
    ProgressFixture::addSheet(project, 100);
    // Closed (and gone) before the count comes back: nothing is written into it.
    for (int i = 0; i < 5; ++i) {
        // Deleting straight after show() leaves a count under way with no popover to receive it.
        // Five rounds give a late result more chances to reach a deleted object.
        auto* popover = new ProjectGoalPopover(*library.workspace, project);
        popover->show();
        delete popover;
    }
    // Shown twice: one result, from the latest showing.
    ProjectGoalPopover popover(*library.workspace, project);
    int arrivals = 0;
    connect(&popover, &ProjectGoalPopover::lengthArrived, this, [&] { ++arrivals; });
    popover.show();
    // Hiding and showing again starts a second showing while the count of the first may still be
    // running.
    popover.hide();
    popover.show();
    QVERIFY(EventLoopWait::until([&] { return arrivals > 0; }, 5'000));
    // The wait above ends at the first arrival. These 50 ms give a second, outdated result time to
    // turn up, without which the count of 1 would prove little.
    QTest::qWait(50);
    QCOMPARE(arrivals, 1);
    QCOMPARE(popover.length()->words, 100);
}

void GoalViewsTest::lengthSummary()
{
    // The expected texts use a comma between thousands, so the locale is fixed. The default holds
    // for the whole process and stays set for the tests that run after this one.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // 999 is the last word count below the 1,000 limit that the category text names.
    LengthSummary flash({999, 4'500});
    QVERIFY(flash.categoryBlock());
    QCOMPARE(flash.categoryBlock()->toolTip(), QStringLiteral("Length categories used by SFWA for the Nebula Awards"));
    const QList<QLabel*> texts = flash.categoryBlock()->findChildren<QLabel*>();
    QCOMPARE(texts[0]->text(), QStringLiteral("Flash fiction"));
    QCOMPARE(texts[1]->text(), QStringLiteral("Under 1,000 words"));
    QCOMPARE(flash.valueOf(QStringLiteral("Words")), QStringLiteral("999"));
    QCOMPARE(flash.valueOf(QStringLiteral("Pages")), QStringLiteral("3"));

    // With no words there is no category to show, yet the figures stay and read 0.
    LengthSummary empty({0, 0});
    QVERIFY(!empty.categoryBlock());
    QCOMPARE(empty.valueOf(QStringLiteral("Pages")), QStringLiteral("0"));
}

void GoalViewsTest::statusBreakdown()
{
    ProgressFixture library;
    const ProjectPtr project = library.addProject(QStringLiteral("Novel"));
    project->setStatuses({builtIn("to-do"), builtIn("in-progress"), builtIn("done")});
    // The last number counts sheets without a status. The total is 5 + 0 + 2 + 3 = 10, which gives
    // the "2 of 10" in the headline.
    const StatusProgress progress{{{builtIn("to-do"), 5}, {builtIn("in-progress"), 0}, {builtIn("done"), 2}}, 3};
    StatusBreakdown breakdown(progress, project);
    breakdown.resize(240, breakdown.sizeHint().height());
    breakdown.show();
    QVERIFY(QTest::qWaitForWindowExposed(&breakdown));
    QCOMPARE(breakdown.layoutValues().headline, QString::fromUtf8("2 of 10 sheets are “Done”"));
    const QStringList names = [&] {
        QStringList shown;
        for (const QLabel* label : breakdown.findChildren<QLabel*>())
            shown.append(label->text());
        return shown;
    }();
    // Statuses that have sheets get a label, and so do the three sheets without one. In Progress
    // has none and is left out.
    QVERIFY(names.contains(QStringLiteral("To Do")));
    QVERIFY(names.contains(QStringLiteral("No Status")));
    QVERIFY(!names.contains(QStringLiteral("In Progress")));
    // The Done segment, after To Do's half of the bar, is green.
    const QImage bar = breakdown.bar()->grab().toImage();
    // Of ten sheets To Do takes the bar from 0 to 0.5 and Done from 0.5 to 0.7, so 0.6 is the
    // middle of Done, well away from the edges where colours could blend.
    const QColor middleOfDone = bar.pixelColor(int(bar.width() * 0.6), bar.height() / 2);
    QCOMPARE(middleOfDone, StatusPaint::finishedColor());
    grabTo(breakdown, QStringLiteral("status-breakdown"));
}

void GoalViewsTest::statisticsWindowWithoutWriting()
{
    ProgressFixture library;
    library.addProject(QStringLiteral("No goal"));
    WritingStatisticsView view(*library.workspace, {});
    view.setGoals({500, 3'500});
    view.resize(440, 640);
    QVERIFY(EventLoopWait::until([&] { return view.todayValue()->text() == QStringLiteral("0 / 500 words"); }, 2'000));
    QVERIFY(!view.flame()->isLit());
    QCOMPARE(view.streakTitle()->text(), QStringLiteral("No streak yet"));
    QCOMPARE(view.streakSubtitle()->text(), QStringLiteral("Write something today to start one."));
    // The chart and the "No Writing Yet" page share one QStackedWidget, so the current page tells
    // which of the two the window has chosen.
    auto* stack = qobject_cast<QStackedWidget*>(view.chart()->parentWidget());
    QCOMPARE(stack->currentWidget(), view.noWriting());
    QCOMPARE(view.noWriting()->title(), QStringLiteral("No Writing Yet"));
    QCOMPARE(view.summary()->text(), QString::fromUtf8("0 words · 0 a day on average"));
    // This view is never shown, so isVisible() would be false for every child. isHidden() tells
    // whether the child itself was hidden.
    QVERIFY(view.best()->isHidden());
    QVERIFY(view.projectsSection()->isHidden());
    grabTo(view, QStringLiteral("statistics-empty"));
}

void GoalViewsTest::statisticsWindowWithWriting()
{
    ProgressFixture library;
    const ProjectPtr novel = library.addProject(QStringLiteral("Novel"), 80'000);
    novel->setColorName(QStringLiteral("blue"));
    novel->setDeadline(QDateTime(QDate(2025, 3, 14), QTime(12, 0), Qt::UTC));
    ProgressFixture::addSheet(novel, 41'200);
    const ProjectPtr late = library.addProject(QStringLiteral("Late essay"), 2'000);
    late->setDeadline(library.daysAgo(2));
    ProgressFixture::addSheet(late, 1'500);
    // This project has a goal but is archived, so it must not get a row: two rows are expected
    // below, not three.
    library.addProject(QStringLiteral("Shelved"), 5'000)->setIsArchived(true);
    QList<GoalsManager::Activity> entries;
    // Each day has at least 120 words, so the streak has no gap and reaches 30 days. Today gets
    // 120 + 0 + 1,000 = 1,120 and yesterday 120 + 37 = 157.
    for (int day = 0; day < 30; ++day)
        entries.append({library.daysAgo(day), 120 + (day * 37) % 400 + (day == 0 ? 1'000 : 0)});
    writeActivity(novel->folderURL(), entries);

    WritingStatisticsView view(*library.workspace, {});
    view.setGoals({500, 3'500});
    view.resize(440, 900);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QVERIFY(EventLoopWait::until([&] { return view.todayValue()->text() == QStringLiteral("1,120 / 500 words"); }, 2'000));
    QVERIFY(view.flame()->isLit());
    QCOMPARE(view.streakTitle()->text(), QStringLiteral("30-day writing streak"));
    // 1,120 of 500 words would be 2.24, so the bar stops at 1 and takes the finished colour.
    QCOMPARE(view.todayBar()->fraction(), 1.0);
    QCOMPARE(view.todayBar()->tint(), StatusPaint::finishedColor());
    // Even the last seven days together make only 2,617 words, below the weekly goal of 3,500.
    QVERIFY(view.weekBar()->tint() != StatusPaint::finishedColor());
    auto* stack = qobject_cast<QStackedWidget*>(view.chart()->parentWidget());
    QCOMPARE(stack->currentWidget(), view.chart());
    // Both bar sets have a place for each of the 30 days, oldest first, so index 29 is today. The
    // count stands in one set and 0 in the other, which keeps the stacked bars from adding up
    // twice.
    QCOMPARE(view.chart()->todaySet()->count(), 30);
    QCOMPARE(view.chart()->todaySet()->at(29), 1'120.0);
    QCOMPARE(view.chart()->otherDaysSet()->at(29), 0.0);
    // The labels go in steps of a week from the oldest day: 29 days before Mar 5 is Feb 4.
    QCOMPARE(view.chart()->dayAxis()->categoriesLabels(),
             QStringList({QStringLiteral("Feb 4"), QStringLiteral("Feb 11"), QStringLiteral("Feb 18"),
                          QStringLiteral("Feb 25"), QStringLiteral("Mar 4")}));
    QVERIFY(view.chart()->goalLine()->isVisible());
    QVERIFY(!view.best()->isHidden());

    QCOMPARE(view.projectRows().size(), 2);
    const ProjectGoalRow* first = view.projectRows()[0];
    QCOMPARE(first->titleLabel()->text(), QStringLiteral("Novel"));
    QCOMPARE(first->valueLabel()->text(), QStringLiteral("41,200 / 80,000"));
    // 39,920 words to go from the start of today (1,120 written since), over ten days.
    QCOMPARE(first->paceLabel()->text(), QString::fromUtf8("≈ 3,992 words a day"));
    // The essay was due two days ago, and its deadline label turns red.
    QCOMPARE(view.projectRows()[1]->deadlineLabel()->palette().color(QPalette::WindowText),
             ProjectColor::colorForKey(QStringLiteral("red")));
    grabTo(view, QStringLiteral("statistics"));

    // A goal change and a growing sheet refresh the rows; a goal of 0 drops one.
    late->setWordCountGoal(0);
    novel->setTitle(QStringLiteral("Novel, second draft"));
    QVERIFY(EventLoopWait::until([&] { return view.projectRows().size() == 1; }, 2'000));
    // Both edits were made before the wait and the title has no wait of its own, so it must be up
    // to date by the time the row has gone.
    QCOMPARE(view.projectRows()[0]->titleLabel()->text(), QStringLiteral("Novel, second draft"));
    view.setGoals({0, 3'500});
    QVERIFY(EventLoopWait::until([&] { return view.todayValue()->text() == QStringLiteral("1,120 / 0 words"); }, 2'000));
    // With a goal of 0 there is nothing to divide by. The bar stays empty and the goal line is
    // hidden.
    QCOMPARE(view.todayBar()->fraction(), 0.0);
    QVERIFY(!view.chart()->goalLine()->isVisible());
}

void GoalViewsTest::chartSelection()
{
    ProgressFixture library;
    QList<GoalsManager::DayTotal> days;
    // Counting down puts the oldest day first: two days ago, the one with 1,250 words, gets index
    // 27 and today index 29.
    for (int day = 29; day >= 0; --day)
        days.append({library.daysAgo(day, 0), day == 2 ? 1'250 : 100});
    DailyWordsChart chart;
    chart.resize(400, 180);
    chart.setDays(days, 500);
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    // The brushes are kept from before the hover, to show that selecting a day leaves the colours
    // of the bars alone.
    const QBrush today = chart.todaySet()->brush();
    const QBrush others = chart.otherDaysSet()->brush();
    QCOMPARE(others.color().alphaF(), 0.6f);

    auto* series = qobject_cast<QStackedBarSeries*>(chart.chart()->series().first());
    // The series' own signal is sent instead of moving a mouse, so the test does not depend on
    // where the bars are drawn. Index 27 is Mar 3.
    emit series->hovered(true, 27, chart.otherDaysSet());
    QVERIFY(chart.annotation()->isVisible());
    QVERIFY(chart.annotationText().contains(QStringLiteral("Mar 3")));
    QVERIFY(chart.annotationText().contains(QStringLiteral("1,250 words")));
    QCOMPARE(chart.todaySet()->brush(), today);
    QCOMPARE(chart.otherDaysSet()->brush(), others);
    grabTo(chart, QStringLiteral("chart-selection"));
    emit series->hovered(false, 27, chart.otherDaysSet());
    QVERIFY(!chart.annotation()->isVisible());
    // A click, unlike a hover, leaves its day selected. Index 29 is today.
    emit series->clicked(29, chart.todaySet());
    QCOMPARE(chart.selectedDay(), library.clock.today());
    // A day outside the chart shows nothing.
    chart.setSelectedDay(library.clock.today().addDays(-60));
    QVERIFY(!chart.annotation()->isVisible());
}

void GoalViewsTest::goalSettings()
{
    ProgressFixture library;
    QTemporaryDir folder;
    UserDefaults defaults(folder.filePath(QStringLiteral("defaults.json")));
    // The view works on the standard defaults, so these are pointed at a file in a temporary
    // folder, away from the user's own settings.
    UserDefaults::setStandard(&defaults);
    int opened = 0;
    QString tabWhenOpened;
    WritingStatisticsView view(*library.workspace, [&] {
        ++opened;
        // The tab is read inside the callback, so the check below shows that it was stored before
        // the settings were opened, not after.
        tabWhenOpened = defaults.stringValue(QStringLiteral("settings_tab")).value_or(QString());
    });
    QToolButton* button = view.goalSettingsButton();
    QCOMPARE(button->text(), QStringLiteral("Goal Settings"));
    QCOMPARE(button->toolTip(), QStringLiteral("Change the daily and weekly goals"));
    button->click();
    QCOMPARE(opened, 1);
    QCOMPARE(tabWhenOpened, QStringLiteral("goals"));
    // The standard defaults still point at a local object, which is about to go out of scope.
    UserDefaults::setStandard(nullptr);
}

QTEST_MAIN(GoalViewsTest)
#include "GoalViewsTest.moc"
