/*
 * Checks that LibrarySheetLists hands out kept lists while they are still right and gathers them
 * again when the model changes what they show. Whether it gathered is read from the counter
 * IndexCards::libraryWalks, compared before and after a call, and the list is held against one
 * taken directly from IndexCards. In the table tests the changes pile up on the same library and
 * the same lists, so the order of the cases matters.
 */
#include "LibrarySheetLists.h"

#include "IndexCards.h"
#include "LibraryFixture.h"
#include "ScopedLocale.h"

#include <gtest/gtest.h>

#include <functional>

using ModelFactories::titles;

namespace {

class LibrarySheetListsTest : public ::testing::Test, protected LibraryFixture {
protected:
    ScopedLocale english{QLocale("en_US")};
    // Base classes are built before members, so the workspace is already filled here.
    LibrarySheetLists lists{*workspace};

    // Reads both kept lists and tells which of them walked the library again:
    // "all recent", "all", "recent" or "".
    std::string walkedAgain()
    {
        QStringList walked;
        for (const LibraryScope scope : {LibraryScope::all, LibraryScope::recent}) {
            const qint64 before = IndexCards::libraryWalks();
            const QList<SheetInProject> kept = lists.sheets(scope);
            // Has to come before the comparison below, since asking IndexCards directly can move
            // the counter too.
            if (IndexCards::libraryWalks() != before)
                walked.append(scope == LibraryScope::all ? "all" : "recent");
            // Kept or not, the list is the one the library gives now.
            EXPECT_EQ(kept, IndexCards::librarySheets(scope, *workspace)) << scope.rawValue().toStdString();
        }
        return walked.join(' ').toStdString();
    }
};

TEST_F(LibrarySheetListsTest, ListsAreKeptUntilTheModelChangesWhatTheyShow)
{
    // The first read gathers both lists; the second finds them kept.
    EXPECT_EQ(walkedAgain(), "all recent");
    EXPECT_EQ(walkedAgain(), "");

    const SheetPtr added = ModelFactories::sheet("Added");
    struct Case {
        const char* change;
        std::function<void()> apply;
        std::string walked;
    };
    // A title changes the A to Z list alone and a date the recent list alone, so the other one
    // stays kept. A change in the tree or the projects drops both. A sheet added later is heard as
    // well, and one taken out of the tree no longer is.
    const Case cases[] = {
        {"a title", [&] { closing->setTitle("Zebra"); }, "all"},
        {"a nested sheet's title", [&] { b1->setTitle("Alpha"); }, "all"},
        {"a modification date", [&] { a1->setLastModifiedDate(day(30)); }, "recent"},
        {"a word count, tags and a synopsis", [&] {
             opening->setWordCount(99);
             opening->setTags({"Late"});
             opening->setSynopsis("Later");
         }, ""},
        {"a title set to the same text", [&] { idea->setTitle("Idea"); }, ""},
        {"a sheet added deep down", [&] { groupB->appendChild(BinderItem(added)); }, "all recent"},
        {"the added sheet's title", [&] { added->setTitle("Aardvark"); }, "all"},
        {"a project's top level", [&] { notes->setItems({}); }, "all recent"},
        {"the idea, out of the tree, renamed", [&] { idea->setTitle("Gone"); }, ""},
        {"a group's title", [&] { groupA->setTitle("Part One"); }, ""},
        {"the projects", [&] { workspace->setProjects({notes, novel}); }, "all recent"},
        {"a trashed sheet", [&] { cut->setTitle("Cut Again"); }, ""},
    };
    for (const Case& c : cases) {
        c.apply();
        EXPECT_EQ(walkedAgain(), c.walked) << c.change;
    }
    // The sum of the cases: B1 is now Alpha, Closing is Zebra, Added is Aardvark, and Idea went
    // when the notes project was emptied.
    EXPECT_EQ(titles(lists.sheets(LibraryScope::all)), QStringList({"A1", "Aardvark", "Alpha", "Opening", "Zebra"}));
}

TEST_F(LibrarySheetListsTest, TrashAndArchivedAreGatheredEachTime)
{
    for (const LibraryScope scope : {LibraryScope::trash, LibraryScope::archived}) {
        EXPECT_EQ(lists.sheets(scope), IndexCards::librarySheets(scope, *workspace));
        const qint64 before = IndexCards::libraryWalks();
        lists.sheets(scope);
        // A repeated call for the trash walks the library once more; archived gives its empty list
        // without a walk.
        EXPECT_EQ(IndexCards::libraryWalks() - before, scope == LibraryScope::trash ? 1 : 0);
    }
}

TEST_F(LibrarySheetListsTest, ATagsListIsKeptUntilTheModelChangesWhatItShows)
{
    // Reads the tag's kept list, checks it against the one the library gives
    // now, and tells whether it walked the library again.
    const auto walkedAgain = [&](const QString& tag) {
        const qint64 before = IndexCards::libraryWalks();
        const QList<SheetInProject> kept = lists.sheetsWithTag(tag);
        const bool walked = IndexCards::libraryWalks() != before;
        EXPECT_EQ(kept, IndexCards::taggedSheets(tag, *workspace)) << tag.toStdString();
        return walked;
    };
    EXPECT_TRUE(walkedAgain("Plot"));
    EXPECT_FALSE(walkedAgain("Plot"));
    EXPECT_EQ(titles(lists.sheetsWithTag("Plot")), QStringList({"Idea", "B1", "Opening"}));

    const SheetPtr added = ModelFactories::sheet("Added");
    added->setTags({"plot"});
    // Day 25 is later than day 20, which Opening gets below, so Added comes first once it is in
    // the tree.
    added->setLastModifiedDate(day(25));
    struct Case {
        const char* change;
        std::function<void()> apply;
        bool walked;
        QStringList shown;
    };
    // The list is ordered by date, so a listed sheet's date gathers it again while its title does
    // not; the new title still appears because the list points to the sheets themselves. A tag
    // change on an unlisted sheet gathers too, even when the result is the same, as it could have
    // brought the sheet in. Trashed sheets do not count.
    const Case cases[] = {
        {"a tag added, in another case", [&] { closing->setTags({"PLOT"}); }, true, {"Idea", "Closing", "B1", "Opening"}},
        {"a listed sheet's date", [&] { opening->setLastModifiedDate(day(20)); }, true,
         {"Opening", "Idea", "Closing", "B1"}},
        {"an unlisted sheet's date", [&] { a1->setLastModifiedDate(day(21)); }, false,
         {"Opening", "Idea", "Closing", "B1"}},
        {"a listed sheet's title", [&] { b1->setTitle("Beta"); }, false, {"Opening", "Idea", "Closing", "Beta"}},
        {"a word count and a synopsis", [&] {
             opening->setWordCount(99);
             opening->setSynopsis("Later");
         }, false, {"Opening", "Idea", "Closing", "Beta"}},
        {"an unlisted sheet's tags", [&] { a1->setTags({"Other"}); }, true, {"Opening", "Idea", "Closing", "Beta"}},
        {"a tag removed", [&] { closing->setTags({}); }, true, {"Opening", "Idea", "Beta"}},
        {"a listed sheet moved to the trash", [&] {
             groupB->setChildren({});
             novel->setTrash({cut, b1});
         }, true, {"Opening", "Idea"}},
        {"a trashed sheet tagged", [&] { cut->setTags({"Plot"}); }, false, {"Opening", "Idea"}},
        {"a tagged sheet added deep down", [&] { groupA->appendChild(BinderItem(added)); }, true,
         {"Added", "Opening", "Idea"}},
        {"a project removed", [&] { workspace->setProjects({novel}); }, true, {"Added", "Opening"}},
    };
    for (const Case& c : cases) {
        c.apply();
        EXPECT_EQ(walkedAgain("Plot"), c.walked) << c.change;
        EXPECT_EQ(titles(lists.sheetsWithTag("Plot")), c.shown) << c.change;
    }
    // One tag's list is kept at a time.
    EXPECT_TRUE(walkedAgain("Other"));
    EXPECT_EQ(titles(lists.sheetsWithTag("Other")), QStringList({"A1"}));
    // Reading Other took the place of Plot's list, so Plot is gathered again though nothing in the
    // model changed.
    EXPECT_TRUE(walkedAgain("Plot"));
}

TEST_F(LibrarySheetListsTest, AReaderInsideTheSignalGetsTheNewList)
{
    // The window reads its board while the workspace announces new projects,
    // through a connection made before the list was; sheets heard through
    // their own signals are read once those have reached the lists.
    QStringList seen;
    // Qt runs direct connections in the order they were made, so this slot can run before the
    // lists have heard the signal. Even then it must not get the list kept from before.
    QObject::connect(workspace.get(), &Workspace::projectsChanged,
                     [&] { seen = titles(lists.sheets(LibraryScope::all)); });
    // Read once so that there is a kept list for the new projects to make out of date.
    lists.sheets(LibraryScope::all);
    workspace->setProjects({notes});
    EXPECT_EQ(seen, QStringList({"Idea"}));

    QObject::connect(idea.get(), &SheetRef::titleChanged, [&] { seen = titles(lists.sheets(LibraryScope::all)); });
    idea->setTitle("Thought");
    EXPECT_EQ(seen, QStringList({"Thought"}));
}

}  // namespace
