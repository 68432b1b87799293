/*
 * Checks that searches run on a thread pool report the same hits as the fixture's search() on the
 * main thread. A call to search() starts the work and returns, and the finished signal delivers
 * the hits later through the main thread's event loop. The fixture collects each report in a list,
 * and settle() must run before a test looks at it. Newer searches and cancel() silence the ones
 * before them, and later searches reuse a snapshot of the library that has to follow its changes.
 */
#include "BackgroundSearch.h"
#include "SearchFixture.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <functional>

namespace {

class BackgroundSearchTest : public SearchFixture {
protected:
    BackgroundSearchTest()
    {
        // "rain" is in the first sheet's title and body and in the second sheet's notes, while
        // "hills" is in the first body and the second title. Either word therefore finds both
        // sheets, but in opposite order.
        const ProjectPtr project = addProject(u"Novel"_qs);
        addSheet(*project, u"Rain"_qs, {.body = u"<p>the rain in the hills</p>"_qs});
        addSheet(*project, u"Hills"_qs, {.body = u"<p>no weather</p>"_qs, .notes = u"rain later"_qs});
        QObject::connect(&background, &BackgroundSearch::finished,
                         [this](const SearchHits& hits) { reports.append(hits.toList()); });
    }

    // Lets every search under way end and its report arrive.
    void settle()
    {
        // The workers must end first, since their reports reach the main thread as events. The
        // second round of events takes up whatever the first one set off.
        librarySearchPool().waitForDone();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    BackgroundSearch background;
    QList<QList<SearchHit>> reports;
};

TEST_F(BackgroundSearchTest, ReportsWhatTheSearchOnTheMainThreadFinds)
{
    // No event is handled between this call and the next line, so the search still counts as
    // running even if its worker has already finished.
    background.search(u"rain"_qs, *workspace);
    EXPECT_TRUE(background.isSearching());
    settle();

    ASSERT_EQ(reports.size(), 1);
    const QList<SearchHit> expected = search(u"rain"_qs);
    ASSERT_EQ(titles(reports.first()), titles(expected));
    // The assertion on the titles ends the test if the lists differ, so the index fits both of
    // them here.
    for (qsizetype i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(reports.first()[i].sheet, expected[i].sheet);
        EXPECT_EQ(reports.first()[i].project, expected[i].project);
        EXPECT_EQ(reports.first()[i].snippet, expected[i].snippet);
        EXPECT_EQ(reports.first()[i].inNotes, expected[i].inNotes);
    }
    EXPECT_FALSE(background.isSearching());
}

// The main thread goes through the hits only, not every sheet searched.
TEST_F(BackgroundSearchTest, PutsTheFindingsInOrderOffTheMainThread)
{
    // The counter runs on across searches, so only the difference says something about this one.
    const qint64 before = sheetsOrderedOnMainThread();
    background.search(u"rain"_qs, *workspace);
    settle();
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(titles(reports.first()), names({u"Rain"_qs, u"Hills"_qs}));
    EXPECT_EQ(sheetsOrderedOnMainThread() - before, 0);
}

TEST_F(BackgroundSearchTest, OnlyTheLatestSearchReports)
{
    background.search(u"rain"_qs, *workspace);
    // Starts before the first report can be delivered, so that report has to be dropped even if
    // its worker is done. "Hills" leads here because the word is in its title.
    background.search(u"hills"_qs, *workspace);
    settle();

    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(titles(reports.first()), names({u"Hills"_qs, u"Rain"_qs}));
}

TEST_F(BackgroundSearchTest, ACancelledSearchNeverReports)
{
    background.search(u"rain"_qs, *workspace);
    // Takes effect at once for isSearching(), whatever the worker is still doing. settle() then
    // gives a stray report the chance to arrive.
    background.cancel();
    EXPECT_FALSE(background.isSearching());
    settle();
    EXPECT_TRUE(reports.isEmpty());

    // A cancel does not disable the object: the next search reports again. A query of one letter
    // still gets its one report, an empty one, so a listener is not left waiting.
    background.search(u"r"_qs, *workspace);
    settle();
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports.first().isEmpty()) << "too short a query reports no hits";
}

TEST_F(BackgroundSearchTest, HitsStayValidWhenTheModelChangesMeanwhile)
{
    background.search(u"rain"_qs, *workspace);
    // The workspace lets go of the project while the search is under way. Reading a title from a
    // hit afterwards works only if the sheet has been kept alive.
    workspace->setProjects({});
    settle();

    ASSERT_EQ(reports.size(), 1);
    ASSERT_EQ(reports.first().size(), 2);
    EXPECT_EQ(reports.first().first().sheet->title(), u"Rain"_qs);
}

// The snapshot kept between searches follows every change to what it holds.
TEST_F(BackgroundSearchTest, FollowsTheLibraryFromOneSearchToTheNext)
{
    // These pointers are taken up front because later steps move the sheets or drop them from the
    // workspace.
    const ProjectPtr novel = workspace->projects().first();
    const SheetPtr rain = novel->allSheets().first();
    const SheetPtr hills = novel->allSheets().last();
    const GroupPtr part = GroupRef::create({.id = QUuid::createUuid(), .title = u"Part"_qs});
    struct Step {
        const char* change;
        std::function<void()> apply;
        QString query;
    };
    // The steps add up, each one starting from the library the last one left. "storm" occurs
    // nowhere at first, and each later query looks for a word that its change, or an earlier one,
    // brought in. A snapshot that missed a change would give other hits than the fresh search on
    // the main thread.
    const QList<Step> steps{
        {"nothing yet", [] {}, u"storm"_qs},
        {"a title", [&] { rain->setTitle(u"Storm"_qs); }, u"storm"_qs},
        {"tags", [&] { hills->setTags({u"stormy"_qs}); }, u"storm"_qs},
        {"a synopsis", [&] { hills->setSynopsis(u"a gale"_qs); }, u"gale"_qs},
        {"another file",
         [&] { rain->setFileName(makeSheet(*novel, u"x"_qs, {.body = u"<p>gale</p>"_qs})->fileName()); }, u"gale"_qs},
        {"new notes", [&] { saveSheetNotes(u"gale notes"_qs, *rain, *novel); }, u"gale"_qs},
        {"a group in the binder", [&] { novel->appendItem(BinderItem(part)); }, u"gale"_qs},
        {"a sheet in the group",
         [&] { part->appendChild(BinderItem(makeSheet(*novel, u"Gale"_qs, {.body = u"<p>calm</p>"_qs}))); },
         u"gale"_qs},
        {"a sheet to the trash",
         [&] {
             // The binder is set without the sheet before the trash receives it, so it is not in
             // both places.
             novel->setItems({BinderItem(rain), BinderItem(part)});
             novel->setTrash({hills});
         },
         u"storm"_qs},
        {"a new project",
         [&] { addSheet(*addProject(u"Sequel"_qs), u"Storm Again"_qs, {.body = u"<p>after</p>"_qs}); }, u"storm"_qs},
        {"no projects", [&] { workspace->setProjects({}); }, u"storm"_qs},
    };
    for (const Step& step : steps) {
        step.apply();
        reports.clear();
        // The same object serves all steps. A new one for each would have no old snapshot and
        // would prove nothing.
        background.search(step.query, *workspace);
        settle();
        ASSERT_EQ(reports.size(), 1) << step.change;
        const QList<SearchHit> expected = search(step.query);
        EXPECT_EQ(titles(reports.first()), titles(expected)) << step.change;
        // The check on the titles lets the test go on after a failure, so the loop stops at the
        // shorter list.
        for (qsizetype i = 0; i < std::min(expected.size(), reports.first().size()); ++i) {
            EXPECT_EQ(reports.first()[i].snippet, expected[i].snippet) << step.change;
            EXPECT_EQ(reports.first()[i].inNotes, expected[i].inNotes) << step.change;
        }
    }
}

// The first search after a change to the binder of a 10,000-sheet library
// follows every sheet again: that must not make a connection per sheet.
TEST_F(BackgroundSearchTest, FollowsTheSheetsWithoutAConnectionToEach)
{
    background.search(u"rain"_qs, *workspace);
    settle();
    const SheetPtr rain = workspace->projects().first()->allSheets().first();
    // With only null arguments, disconnect() removes every connection from the sheet's signals and
    // returns false if there was none. The new title must still be found, so the change has to be
    // noticed in another way.
    EXPECT_FALSE(QObject::disconnect(rain.get(), nullptr, nullptr, nullptr));
    rain->setTitle(u"Storm"_qs);
    reports.clear();
    background.search(u"storm"_qs, *workspace);
    settle();
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(titles(reports.first()), "Storm");
}

// A key can find ten thousand sheets: its hits are handed over, kept and let
// go without a reference taken to each sheet found.
TEST_F(BackgroundSearchTest, HandsOverItsHitsWithoutAReferencePerSheet)
{
    // This first search builds the snapshot, so any references it holds are already part of the
    // count taken below.
    background.search(u"rain"_qs, *workspace);
    settle();
    reports.clear();
    // The fixture's own slot copies hits into a list, which would take references and spoil the
    // count.
    QObject::disconnect(&background, &BackgroundSearch::finished, nullptr, nullptr);
    const SheetPtr rain = workspace->projects().first()->allSheets().first();
    const long before = rain.use_count();
    SearchHits kept;
    long whileKept = 0;
    QObject::connect(&background, &BackgroundSearch::finished, [&](const SearchHits& hits) {
        // Kept before counting, so the number covers hits that are both delivered and stored.
        kept = hits;
        whileKept = rain.use_count();
    });
    background.search(u"rain"_qs, *workspace);
    settle();
    ASSERT_EQ(kept.size(), 2);
    EXPECT_EQ(kept.at(0).sheet, rain);
    EXPECT_EQ(whileKept, before);
}

TEST_F(BackgroundSearchTest, SearchesTypedQuicklyEndOnAOneThreadPool)
{
    // As on a machine with one core: every search must still end.
    QThreadPool& pool = librarySearchPool();
    // The pool is shared, so its size is put back before the assertion below can leave the test.
    const int threads = pool.maxThreadCount();
    pool.setMaxThreadCount(1);
    for (const QString& query : {u"ra"_qs, u"rai"_qs, u"rain"_qs})
        background.search(query, *workspace);
    // A search that waited for another task on the only thread would never end. The limit of ten
    // seconds turns that into a failure instead of a hang.
    const bool ended = pool.waitForDone(10000);
    pool.setMaxThreadCount(threads);
    ASSERT_TRUE(ended);
    settle();

    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(titles(reports.first()), names({u"Rain"_qs, u"Hills"_qs}));
}

}  // namespace
