/*
 * Watches a workspace, a project, a group and two sheets, changes them and checks what
 * ModelWatcher::changed announces. Changes are gathered until the event loop runs, so a test has
 * to call processEvents before it looks at the announcements. An announcement carries the ids of
 * the changed sheets and a flag for other changes, such as those to a group or the projects.
 */
#include "ModelWatcher.h"

#include "ModelFactories.h"
#include "WorkspaceModels.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <functional>

using namespace ModelFactories;

namespace {

// A small library with a watcher on its parts. The tree is complete before watching starts, so
// building it is not among the changes a test sees.
struct Watched {
    WorkspacePtr workspace = Workspace::create(QStringLiteral("/library"));
    SheetPtr first = sheet(QStringLiteral("First"));
    SheetPtr second = sheet(QStringLiteral("Second"));
    GroupPtr part = group(QStringLiteral("Part"));
    ProjectPtr project = ProjectDoc::create({.id = QUuid::createUuid(), .folderURL = QStringLiteral("/library/Novel"),
                                             .title = QStringLiteral("Novel")});
    ModelWatcher watcher;
    QList<ModelChanges> announced;

    Watched()
    {
        project->setItems({BinderItem(first), BinderItem(part)});
        part->setChildren({BinderItem(second)});
        workspace->appendProject(project);
        watcher.watch(*workspace);
        watcher.watch(*project);
        watcher.watch(*part);
        watcher.watch(*first);
        watcher.watch(*second);
        // The lambda keeps "this", so a Watched has to stay at the address where it was built.
        QObject::connect(&watcher, &ModelWatcher::changed, [this](const ModelChanges& changes) { announced.append(changes); });
    }
};

struct Case {
    const char* change;
    std::function<void(Watched&)> make;
    // Nothing announced at all when empty.
    std::optional<QStringList> sheets;
    // True when a workspace, project or group change fell in the same turn.
    bool beyondSheets = false;
};

}  // namespace

// A list hears which sheets changed on their own, apart from anything else,
// once per turn of the event loop; a project's dates are not heard.
TEST(ModelWatcherTest, TellsSheetsApartFromTheRest)
{
    // Two changes to one sheet in a turn make one announcement with one id. Titles are read after
    // the change, hence "Later" for the sheet that was "Second".
    const QList<Case> cases{
        {"a sheet's count", [](Watched& w) { w.first->setWordCount(12); }, QStringList{"First"}},
        {"a sheet in a group, twice", [](Watched& w) {
             w.second->setTitle(QStringLiteral("Later"));
             w.second->setWordCount(3);
         }, QStringList{"Later"}},
        {"two sheets", [](Watched& w) {
             w.first->setWordCount(1);
             w.second->setStatus(QStringLiteral("done"));
         }, QStringList{"First", "Second"}},
        {"a sheet and a group", [](Watched& w) {
             w.first->setWordCount(1);
             w.part->setTitle(QStringLiteral("Part One"));
         }, QStringList{"First"}, true},
        {"the project's items", [](Watched& w) { w.project->setItems({BinderItem(w.part)}); }, QStringList{}, true},
        {"the workspace's projects", [](Watched& w) { w.workspace->setProjects({}); }, QStringList{}, true},
        {"the project's dates", [](Watched& w) {
             w.project->setLastModifiedDate(QDateTime::currentDateTimeUtc().addDays(1));
             w.project->setCreationDate(QDateTime::currentDateTimeUtc().addDays(-1));
         }, std::nullopt},
        {"a sheet not watched", [](Watched&) {
             const SheetPtr other = sheet(QStringLiteral("Other"));
             other->setWordCount(5);
             other->raiseContentRevision();
         }, std::nullopt},
        {"a sheet's text saved", [](Watched& w) { w.first->raiseContentRevision(); }, QStringList{"First"}},
        {"a sheet after clear()", [](Watched& w) {
             w.watcher.clear();
             w.first->setWordCount(7);
         }, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        Watched watched;
        c.make(watched);
        QCoreApplication::processEvents();
        // No value means no announcement; an empty list means one announcement that names no
        // sheet, as for the project's items.
        if (!c.sheets) {
            EXPECT_TRUE(watched.announced.isEmpty());
            continue;
        }
        // Ends the test if the count is wrong, because the lines below index the first
        // announcement.
        ASSERT_EQ(watched.announced.size(), 1);
        QStringList titles;
        for (const SheetPtr& sheet : {watched.first, watched.second}) {
            if (watched.announced[0].sheetIDs.contains(sheet->id()))
                titles.append(sheet->title());
        }
        EXPECT_EQ(titles, *c.sheets);
        // Catches ids beyond the two sheets that the loop above looks for.
        EXPECT_EQ(watched.announced[0].sheetIDs.size(), c.sheets->size());
        EXPECT_EQ(watched.announced[0].beyondSheets, c.beyondSheets);
    }
}

// A board or list of a 10,000-sheet library watches every sheet again at each
// change and lets them all go when it closes: that must not make and cut a
// connection per sheet, one by one.
TEST(ModelWatcherTest, HearsSheetsWithoutAConnectionToEach)
{
    Watched watched;
    // With null signal and slot, disconnect returns true if it cut a connection between the two
    // objects, so false shows there was none.
    for (const SheetPtr& sheet : {watched.first, watched.second})
        EXPECT_FALSE(QObject::disconnect(sheet.get(), nullptr, &watched.watcher, nullptr)) << qPrintable(sheet->title());
    // The change still has to be announced, so the watcher must hear its sheets by another way
    // than a connection to each.
    watched.second->setWordCount(40);
    QCoreApplication::processEvents();
    ASSERT_EQ(watched.announced.size(), 1);
    EXPECT_EQ(watched.announced[0].sheetIDs, QSet<QUuid>{watched.second->id()});
}
