/*
 * Checks that ManifestCache, which keeps encoded text between saves, gives byte for byte what
 * ProjectManifest encodes from scratch. String escaping is compared first, against Qt's JSON
 * writer, and then whole projects. The project tests build a library, encode it once to fill the
 * cache, apply changes from a table and compare both encoders after each one. The tables serve two
 * kinds of run: one library that gathers the changes in order, and a fresh library for each
 * change. The last tests look at the number of pieces a save yields and at which cache a project
 * gets.
 */
#include "ManifestCache.h"
#include "ManifestNodeText.h"
#include "ProjectManifest.h"
#include "TestFiles.h"
#include "WorkspaceModels.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// What the whole-manifest encoder writes for one string, in a compact array.
QByteArray encoderString(const QString& text)
{
    // QJsonDocument holds an array or an object at its top, not a bare string, so the text is
    // wrapped in an array of one.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    // Drops the two brackets and keeps the quotes: ["ab"] is 6 bytes, so 4 are taken from offset
    // 1, giving "ab" with its quotes.
    return array.sliced(1, array.size() - 2);
}

QByteArray ourString(const QString& text)
{
    // appendString adds to what the buffer holds, so it starts empty to leave just this one
    // string.
    QByteArray out;
    ManifestNodeText::appendString(out, text);
    return out;
}

TEST(ManifestNodeText, EveryCodeUnitIsWrittenAsTheEncoderWritesIt)
{
    // The counter is wider than 16 bits on purpose: a char16_t would wrap from 0xFFFF to 0 and the
    // loop would never end.
    for (char32_t unit = 0; unit <= 0xFFFF; ++unit) {
        const QString text = u"a"_s + QChar(char16_t(unit)) + u"z"_s;
        // ASSERT stops at the first unit that differs, where EXPECT could report tens of thousands
        // of failures. The cast prints the unit as a number.
        ASSERT_EQ(ourString(text), encoderString(text)) << "code unit " << uint(unit);
        // The same unit with nothing after it: a high surrogate here has no next unit to be paired
        // with, so a look ahead meets the end of the string.
        const QString last = u"a"_s + QChar(char16_t(unit));
        ASSERT_EQ(ourString(last), encoderString(last)) << "code unit at the end " << uint(unit);
    }
}

TEST(ManifestNodeText, SurrogatesPairedAndUnpairedAreWrittenAsTheEncoderWritesThem)
{
    // U+10000 and U+10FFFF are the first and last code points that need a surrogate pair. In the
    // second case the first high surrogate stands alone, and the pair after it must still be read
    // as one character. The last case is a null string.
    const QList<QString> cases = {
        QString::fromUcs4(U"\U0001F600 and \U00010000 and \U0010FFFF"),
        QString(QChar(u'\xD83D')) + QChar(u'\xD83D') + QChar(u'\xDE00'),  // high, then a pair
        QString(QChar(u'\xDE00')) + QChar(u'\xD83D'),                     // low before high
        QString(QChar(u'\xD83D')),
        u"quote \" backslash \\ slash / tab \t nul "_s + QChar(u'\0') + u" del \x7f"_s,
        QString(),
    };
    for (const QString& text : cases)
        EXPECT_EQ(ourString(text), encoderString(text)) << text.toStdString();
}

// A project with something in every field the manifest stores: top-level
// sheets and groups, a group three deep, an empty group, tags, synopses,
// statuses and a trash.
struct Library {
    // Members are initialised in the order they are declared, and the initialisers below use
    // earlier ones: sheet() reads this date, groups take sheets and the project takes groups.
    // Moving a member above one it uses would read it before it is set.
    QDateTime when = QDateTime(QDate(2024, 5, 1), QTime(9, 30, 15), Qt::UTC);
    SheetPtr opening = sheet(u"Opening"_s);
    SheetPtr inner = sheet(u"Inner"_s);
    SheetPtr deep = sheet(u"Deep"_s);
    SheetPtr trashed = sheet(u"Trashed"_s);
    GroupPtr innermost = GroupRef::create(
        {.id = QUuid::createUuid(), .title = u"Innermost"_s, .children = {BinderItem(deep)}, .creationDate = when,
         .lastModifiedDate = when});
    GroupPtr empty = GroupRef::create(
        {.id = QUuid::createUuid(), .title = u"Empty"_s, .creationDate = when, .lastModifiedDate = when});
    // Collapsed, with a synopsis and a status, so that the changes which expand it or clear those
    // fields have something to alter.
    GroupPtr part = GroupRef::create({.id = QUuid::createUuid(),
                                      .title = u"Part One"_s,
                                      .isExpanded = false,
                                      .children = {BinderItem(inner), BinderItem(innermost), BinderItem(empty)},
                                      .synopsis = u"Where it starts."_s,
                                      .status = u"draft"_s,
                                      .creationDate = when,
                                      .lastModifiedDate = when});
    // The tree is Opening, then Part One holding Inner, Innermost (which holds Deep) and Empty.
    // Trashed is in the trash only.
    ProjectPtr project = ProjectDoc::create({.id = QUuid::createUuid(),
                                             .folderURL = u"/library/Book"_s,
                                             .title = u"Book"_s,
                                             .statuses = defaultStatuses(),
                                             .creationDate = when,
                                             .lastModifiedDate = when,
                                             .items = {BinderItem(opening), BinderItem(part)},
                                             .trash = {trashed}});

    // Makes a sheet with a new id at each call and a file name taken from the title, "Inner"
    // giving "Inner.html". A change has to set something other than these values, such as 121
    // words instead of 120, or it would leave the manifest as it was.
    SheetPtr sheet(const QString& title) const
    {
        return SheetRef::create({.id = QUuid::createUuid(),
                                 .title = title,
                                 .fileName = title + u".html"_s,
                                 .wordCount = 120,
                                 .tags = {u"plot"_s},
                                 .synopsis = u"Something happens."_s,
                                 .status = u"todo"_s,
                                 .creationDate = when,
                                 .lastModifiedDate = when});
    }
};

// One edit and the name that a failure message shows for it. The library is passed in rather than
// captured, so the same table works on any number of libraries.
struct Change {
    const char* name;
    std::function<void(Library&)> apply;
};

// The changes a writer can make, each kind of stored value at least once,
// in sheets and groups at every depth, and moves that change a node's depth.
const QList<Change>& changes()
{
    // The order counts when one library takes all the changes. The decomposed title follows the
    // composed one, so that the two differ only in how the accented letter is spelled, U+00E9
    // against e and U+0301, which QString compares as unequal. Removing everything at the top
    // comes last because it empties the tree. Some values sit at limits: 2^53 + 1 is the first
    // whole number a double cannot hold, and the 1969 creation date is 500 ms before the epoch, so
    // its count of milliseconds is negative.
    static const QList<Change> list = {
        {"sheet title", [](Library& l) { l.deep->setTitle(u"Deeper \"still\" \u00e9\U0001F600"_s); }},
        {"same title spelled decomposed", [](Library& l) { l.deep->setTitle(u"Deeper \"still\" e\u0301\U0001F600"_s); }},
        {"file name", [](Library& l) { l.inner->setFileName(u"Inner 2.html"_s); }},
        {"word count", [](Library& l) { l.opening->setWordCount(121); }},
        {"huge word count", [](Library& l) { l.opening->setWordCount(std::numeric_limits<qint64>::max()); }},
        {"word count past doubles", [](Library& l) { l.inner->setWordCount((qint64(1) << 53) + 1); }},
        {"negative word count", [](Library& l) { l.deep->setWordCount(-5); }},
        {"favourite", [](Library& l) { l.opening->setIsFavorite(true); }},
        {"reference", [](Library& l) { l.deep->setIsReference(true); }},
        {"tags", [](Library& l) { l.inner->setTags({u"b"_s, u"a\tb"_s, QString()}); }},
        {"tags cleared", [](Library& l) { l.opening->setTags({}); }},
        {"synopsis", [](Library& l) { l.deep->setSynopsis(u"line one\nline two"_s); }},
        {"synopsis cleared", [](Library& l) { l.inner->setSynopsis(QString()); }},
        {"status", [](Library& l) { l.opening->setStatus(u"done"_s); }},
        {"status cleared", [](Library& l) { l.deep->setStatus(std::nullopt); }},
        {"sheet created", [](Library& l) { l.inner->setCreationDate(QDateTime(QDate(1969, 12, 31), QTime(23, 59, 59, 500), Qt::UTC)); }},
        {"sheet modified in another zone",
         [](Library& l) {
             // Five hours ahead of UTC, so this moment is 20:02:03.999 on 1 June in UTC: the day
             // changes with the zone, not just the hour.
             l.deep->setLastModifiedDate(QDateTime(QDate(2024, 6, 2), QTime(1, 2, 3, 999), QTimeZone(3600 * 5)));
         }},
        {"sheet modified invalid", [](Library& l) { l.opening->setLastModifiedDate(QDateTime()); }},
        {"group title", [](Library& l) { l.innermost->setTitle(u"Innermost, renamed"_s); }},
        {"group expanded", [](Library& l) { l.part->setIsExpanded(true); }},
        {"group synopsis", [](Library& l) { l.empty->setSynopsis(u"Nothing yet."_s); }},
        {"group synopsis cleared", [](Library& l) { l.part->setSynopsis(QString()); }},
        {"group status", [](Library& l) { l.innermost->setStatus(u"revised"_s); }},
        {"group status cleared", [](Library& l) { l.part->setStatus(std::nullopt); }},
        {"group dates",
         [](Library& l) {
             l.empty->setCreationDate(l.when.addDays(-3));
             l.empty->setLastModifiedDate(l.when.addSecs(7));
         }},
        {"children reordered",
         [](Library& l) { l.part->setChildren({BinderItem(l.empty), BinderItem(l.inner), BinderItem(l.innermost)}); }},
        {"sheet appended deep", [](Library& l) { l.empty->appendChild(BinderItem(l.sheet(u"New"_s))); }},
        {"top-level sheet moved three deep",
         [](Library& l) {
             // The sheet leaves its old place before it gets the new one, so it is not listed
             // twice. It is the same object with the same fields; just its depth changes.
             l.project->removeItem(l.opening->id());
             l.innermost->appendChild(BinderItem(l.opening));
         }},
        {"deep group moved to the top",
         [](Library& l) {
             l.project->removeItem(l.innermost->id());
             l.project->appendItem(BinderItem(l.innermost));
         }},
        {"group moved back inside",
         [](Library& l) {
             // When changes gather in one library, the change before has put this group at the
             // top, and it goes back down two levels. In a fresh library it is still in Part One
             // and moves into its sibling.
             l.project->removeItem(l.innermost->id());
             l.empty->appendChild(BinderItem(l.innermost));
         }},
        {"top level reordered", [](Library& l) {
             QList<BinderItem> items = l.project->items();
             std::reverse(items.begin(), items.end());
             l.project->setItems(items);
         }},
        {"sheet deleted", [](Library& l) { l.project->removeItem(l.inner->id()); }},
        {"sheet trashed",
         [](Library& l) {
             l.project->removeItem(l.deep->id());
             l.project->appendToTrash(l.deep);
         }},
        {"sheet put back from the trash",
         [](Library& l) { l.project->appendItem(BinderItem(l.project->removeFromTrash(l.trashed->id()))); }},
        {"trash emptied", [](Library& l) { l.project->setTrash({}); }},
        {"project title", [](Library& l) { l.project->setTitle(u"Book, Second Draft"_s); }},
        {"project description", [](Library& l) { l.project->setProjectDescription(u"A long one."_s); }},
        {"icon and colour",
         [](Library& l) {
             l.project->setIconName(u"book"_s);
             l.project->setColorName(u"blue"_s);
         }},
        {"guide and archived",
         [](Library& l) {
             l.project->setIsReadOnlyGuide(true);
             l.project->setIsArchived(true);
         }},
        {"goal and deadline",
         [](Library& l) {
             l.project->setWordCountGoal(90000);
             l.project->setDeadline(l.when.addDays(100));
         }},
        {"statuses", [](Library& l) { l.project->setStatuses({StatusDef{.id = u"only"_s, .name = u"Only"_s}}); }},
        {"statuses emptied", [](Library& l) { l.project->setStatuses({}); }},
        {"manuscript", [](Library& l) { l.project->setManuscript(ManuscriptSettings{.penName = u"A. Writer"_s}); }},
        {"writing days", [](Library& l) { l.project->setWritingDays(QSet<int>{6, 2, 4}); }},
        {"writing days emptied", [](Library& l) { l.project->setWritingDays(QSet<int>{}); }},
        {"everything at the top removed", [](Library& l) { l.project->setItems({}); }},
    };
    return list;
}

// The changes pile up in one library, so text cached for one state is met again after many later
// edits, moves and removals.
TEST(ManifestCache, EveryChangeIsEncodedLikeTheWholeManifest)
{
    Library library;
    // One reference is kept through all the changes; the project it belongs to lives as long as
    // the library.
    ManifestCache& cache = ManifestCache::of(*library.project);
    ASSERT_EQ(cache.encode(*library.project).joined().toStdString(),
              ProjectManifest(*library.project).encode().toStdString());
    for (const Change& change : changes()) {
        change.apply(library);
        // EXPECT lets the remaining changes run after a mismatch. As the library keeps its state,
        // one fault may show again under later names, so look at the first failure.
        EXPECT_EQ(cache.encode(*library.project).joined().toStdString(),
                  ProjectManifest(*library.project).encode().toStdString())
            << "after: " << change.name;
    }
}

TEST(ManifestCache, EachChangeAloneIsEncodedLikeTheWholeManifest)
{
    // A fresh library per change, encoded once before, so the change meets
    // a cache that holds every node as it was.
    for (const Change& change : changes()) {
        Library library;
        ManifestCache& cache = ManifestCache::of(*library.project);
        // The text is not needed: the call fills the cache before the change. Without it the next
        // encode would start from nothing and could not show stale text.
        cache.encode(*library.project);
        change.apply(library);
        EXPECT_EQ(cache.encode(*library.project).joined().toStdString(),
                  ProjectManifest(*library.project).encode().toStdString())
            << "after: " << change.name;
    }
}

TEST(ManifestCache, HandWrittenManifestIsWrittenBackInItsExactForm)
{
    const auto manifest =
        ProjectManifest::decode(TestFiles::read(TestFiles::sourcePath("store/golden/project-input.json")));
    // The manifest is dereferenced next, so a failed decode has to end the test here.
    ASSERT_TRUE(manifest);
    const ProjectPtr project = manifest->makeProjectDoc("/library/The Lighthouse");
    // Compared with stored bytes rather than with the other encoder, so a change in form that both
    // encoders share is noticed as well.
    EXPECT_EQ(ManifestCache::of(*project).encode(*project).joined().toStdString(),
              TestFiles::read(TestFiles::sourcePath("store/golden/project-expected.json")).toStdString());
}

// A project of many sheets side by side: 200 at the top, a group among the
// sheets and a group of 130 sheets, so that long lists, lists whose length
// is no round number and lists with a group among their sheets are all met.
struct LongLibrary : Library {
    QList<SheetPtr> top;
    QList<SheetPtr> inside;
    GroupPtr chapter = GroupRef::create(
        {.id = QUuid::createUuid(), .title = u"Chapter"_s, .creationDate = when, .lastModifiedDate = when});

    // The top level ends up with 202 items: scenes 0 to 150 at the same indices, Part One at 151,
    // scenes 151 to 199 at 152 to 200, and the chapter at 201.
    LongLibrary()
    {
        QList<BinderItem> items;
        for (int i = 0; i < 200; ++i) {
            top.append(sheet(u"Scene %1"_s.arg(i)));
            items.append(BinderItem(top.last()));
            if (i == 150)
                items.append(BinderItem(part));
        }
        QList<BinderItem> children;
        for (int i = 0; i < 130; ++i) {
            inside.append(sheet(u"Inner scene %1"_s.arg(i)));
            children.append(BinderItem(inside.last()));
        }
        chapter->setChildren(children);
        items.append(BinderItem(chapter));
        // Replaces the list the base class set, so Opening is no longer in the project, while Part
        // One stays, now among the scenes.
        project->setItems(items);
    }

    // Works on a copy of the list and hands it back through setItems. The edit is called before
    // this returns, so it may capture the caller's locals by reference.
    void setTop(const std::function<void(QList<BinderItem>&)>& edit)
    {
        QList<BinderItem> items = project->items();
        edit(items);
        project->setItems(items);
    }
};

struct LongChange {
    const char* name;
    std::function<void(LongLibrary&)> apply;
};

const QList<LongChange>& longChanges()
{
    // The indices fit runs of 64 sheets: 63 is the last of the first run, 70 and 71 share the
    // second, 128 is two whole runs and 40 is less than one. The chapter's 130 sheets make two
    // runs and a rest of two, where index 129 falls. If the run length changes, these numbers need
    // to follow it.
    static const QList<LongChange> list = {
        {"first sheet's count", [](LongLibrary& l) { l.top[0]->setWordCount(9); }},
        {"a run's last sheet", [](LongLibrary& l) { l.top[63]->setTitle(u"Renamed"_s); }},
        {"a sheet of the short run at the end of a group", [](LongLibrary& l) { l.inside[129]->setSynopsis(u"x"_s); }},
        {"two sheets of one run", [](LongLibrary& l) {
             l.top[70]->setWordCount(1);
             l.top[71]->setStatus(u"done"_s);
         }},
        {"a sheet put at the top", [](LongLibrary& l) {
             l.setTop([&](QList<BinderItem>& items) { items.prepend(BinderItem(l.sheet(u"Prologue"_s))); });
         }},
        {"a sheet taken out of the middle", [](LongLibrary& l) { l.project->removeItem(l.top[100]->id()); }},
        {"a group among a run's sheets", [](LongLibrary& l) {
             l.setTop([&](QList<BinderItem>& items) { items.insert(10, BinderItem(l.empty)); });
         }},
        {"a run's sheet moved into the group", [](LongLibrary& l) {
             // Both lists shift: the scenes after this one move up a place at the top, and the
             // chapter's sheets move down one, going from 130 to 131.
             l.project->removeItem(l.top[5]->id());
             QList<BinderItem> children = l.chapter->children();
             children.insert(0, BinderItem(l.top[5]));
             l.chapter->setChildren(children);
         }},
        {"the top reversed", [](LongLibrary& l) {
             l.setTop([](QList<BinderItem>& items) { std::reverse(items.begin(), items.end()); });
         }},
        {"the top cut to a whole number of runs", [](LongLibrary& l) {
             // QList::first needs at least as many items as it is asked for, so this cut has to
             // stay before the cut to 40 when both are applied to one library.
             l.setTop([](QList<BinderItem>& items) { items = items.first(128); });
         }},
        {"the top cut short of one run", [](LongLibrary& l) {
             l.setTop([](QList<BinderItem>& items) { items = items.first(40); });
         }},
    };
    return list;
}

TEST(ManifestCache, LongListsAreEncodedLikeTheWholeManifest)
{
    {
        LongLibrary library;
        ManifestCache& cache = ManifestCache::of(*library.project);
        ASSERT_EQ(cache.encode(*library.project).joined().toStdString(),
                  ProjectManifest(*library.project).encode().toStdString());
        for (const LongChange& change : longChanges()) {
            change.apply(library);
            // Twice: the second save reuses what the first made.
            for (int save = 0; save < 2; ++save)
                EXPECT_EQ(cache.encode(*library.project).joined().toStdString(),
                          ProjectManifest(*library.project).encode().toStdString())
                    << "after: " << change.name << ", save " << save;
        }
    }
    // The second pass gives each change its own library, so it meets a cache filled from the
    // untouched project rather than one shaped by earlier changes.
    for (const LongChange& change : longChanges()) {
        LongLibrary library;
        ManifestCache& cache = ManifestCache::of(*library.project);
        cache.encode(*library.project);
        change.apply(library);
        EXPECT_EQ(cache.encode(*library.project).joined().toStdString(),
                  ProjectManifest(*library.project).encode().toStdString())
            << "alone, after: " << change.name;
    }
}

// A save of one sheet's change in a long list hands the writer the other
// sheets as a few long pieces, not two pieces for each sheet.
TEST(ManifestCache, AnUnchangedRunOfSheetsIsOnePiece)
{
    LongLibrary library;
    ManifestCache& cache = ManifestCache::of(*library.project);
    cache.encode(*library.project);
    library.top[3]->setWordCount(5);
    const ManifestText text = cache.encode(*library.project);
    // The project has 333 sheets, counting 200 scenes, 130 in the chapter, two under Part One and
    // one in the trash. Two pieces for each would make 666, so staying under 100 is possible only
    // if unchanged sheets are joined. The bound leaves room for the pieces around groups and the
    // changed sheet.
    EXPECT_LT(text.pieces.size(), 100);
    EXPECT_EQ(text.joined().toStdString(), ProjectManifest(*library.project).encode().toStdString());
}

TEST(ManifestCache, OneCachePerProjectGoesWithIt)
{
    Library library;
    ManifestCache& cache = ManifestCache::of(*library.project);
    EXPECT_EQ(&ManifestCache::of(*library.project), &cache);
    // The first library is still alive here, so both caches exist at once and their addresses can
    // be compared; after its end the address could be used again.
    Library other;
    EXPECT_NE(&ManifestCache::of(*other.project), &cache);
}

}  // namespace
