/*
 * Checks when the model's setters emit their signals: a QSignalSpy is put on an object from
 * ModelFactories, values are set and the emissions are counted. Together the tests pin what counts
 * as a change for each kind of value, such as canonical equality for text, ids in order for items
 * and the instant for dates, and which lists announce without comparing. Spies are created after
 * the set-up calls, so those do not add to the counts. The last two tests look at starting values
 * and status look-ups instead.
 */
#include "ModelFactories.h"

#include <QSignalSpy>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

using namespace ModelFactories;

namespace {

// The same word in two forms: here the accented letter is one code point, below it is a plain e
// followed by the combining accent U+0301. QString's own == tells them apart, so a setter using it
// would announce a change between them.
const QString precomposed = QString::fromUtf8("Caf\u00e9");
const QString decomposed = QString::fromUtf8("Cafe\u0301");

TEST(ModelAnnouncements, CanonicallyEqualTitleAnnouncesNothingOtherCaseAnnouncesOnce)
{
    const SheetPtr s = sheet(precomposed);
    QSignalSpy spy(s.get(), &SheetRef::titleChanged);
    s->setTitle(decomposed);
    EXPECT_EQ(spy.count(), 0);
    // Canonical equality does not ignore case, so the title in capitals is a new one.
    s->setTitle(precomposed.toUpper());
    EXPECT_EQ(spy.count(), 1);
}

TEST(ModelAnnouncements, CanonicalEqualityAppliesToOptionalTextAndTextLists)
{
    const SheetPtr s = sheet();
    s->setStatus(precomposed);
    s->setTags({precomposed, "b"});
    QSignalSpy status(s.get(), &SheetRef::statusChanged);
    QSignalSpy tags(s.get(), &SheetRef::tagsChanged);
    s->setStatus(decomposed);
    s->setTags({decomposed, "b"});
    EXPECT_EQ(status.count(), 0);
    EXPECT_EQ(tags.count(), 0);
    s->setStatus(std::nullopt);
    // Tags are compared in order: the same two tags swapped are a change, while the other form of
    // one tag in its old place was not.
    s->setTags({"b", decomposed});
    EXPECT_EQ(status.count(), 1);
    EXPECT_EQ(tags.count(), 1);
}

TEST(ModelAnnouncements, RaisingContentRevisionAlwaysAnnounces)
{
    const SheetPtr s = sheet();
    QSignalSpy spy(s.get(), &SheetRef::contentRevisionChanged);
    // A new sheet starts at revision 0 and each call adds one, so two calls give two signals and
    // revision 2.
    s->raiseContentRevision();
    s->raiseContentRevision();
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(s->contentRevision(), 2);
}

TEST(ModelAnnouncements, EverySheetChangeIsFollowedByChanged)
{
    // Each sheet setter with a new value, then with the same one again.
    const QDateTime later = QDateTime::currentDateTimeUtc().addDays(1);
    // Each value must differ from what sheet() starts with, or the first call of a pair would be
    // silent and the count below too low. When adding a setter, pick a value that is not the
    // default. The date in later lies well after the fixed date of the factory.
    const std::vector<std::function<void(SheetRef&)>> setters{
        [](SheetRef& s) { s.setTitle("New"); },          [](SheetRef& s) { s.setFileName("New.html"); },
        [](SheetRef& s) { s.setWordCount(7); },          [](SheetRef& s) { s.setIsFavorite(true); },
        [](SheetRef& s) { s.setIsReference(true); },     [](SheetRef& s) { s.setTags({"t"}); },
        [](SheetRef& s) { s.setSynopsis("s"); },         [](SheetRef& s) { s.setStatus("draft"); },
        [&](SheetRef& s) { s.setCreationDate(later); },  [&](SheetRef& s) { s.setLastModifiedDate(later); },
        [](SheetRef& s) { s.setIsMissing(true); },       [](SheetRef& s) { s.setContentRevision(3); },
    };
    const SheetPtr s = sheet();
    QSignalSpy changed(s.get(), &SheetRef::changed);
    for (const auto& set : setters) {
        set(*s);
        set(*s);
    }
    // Twelve setters called twice give 12 signals, not 24, because the second call of each pair
    // changes nothing.
    EXPECT_EQ(changed.count(), qsizetype(setters.size()));
    s->raiseContentRevision();
    EXPECT_EQ(changed.count(), qsizetype(setters.size()) + 1);
}

TEST(ModelAnnouncements, ItemsCompareByIdsInOrder)
{
    const SheetPtr a = sheet("A");
    const SheetPtr b = sheet("B");
    const ProjectPtr p = project({BinderItem(a), BinderItem(b)});
    QSignalSpy spy(p.get(), &ProjectDoc::itemsChanged);

    // Other objects with the same ids in the same order: no change.
    p->setItems({BinderItem(sheet("A again", a->id())), BinderItem(group("B as group", b->id()))});
    // Still none, although the second item is now a group in place of a sheet: the kind of item is
    // not compared, nor is its title.
    EXPECT_EQ(spy.count(), 0);
    p->setItems({BinderItem(b), BinderItem(a)});
    EXPECT_EQ(spy.count(), 1);
    p->appendItem(BinderItem(sheet()));
    EXPECT_EQ(spy.count(), 2);
}

TEST(ModelAnnouncements, ProjectsAndTrashAreAnnouncedOnEveryAssignment)
{
    const WorkspacePtr workspace = Workspace::create("/library");
    const ProjectPtr p = project();
    workspace->appendProject(p);
    QSignalSpy projects(workspace.get(), &Workspace::projectsChanged);
    // Assigning the list the workspace already holds still announces, unlike setItems, which stays
    // silent for the same ids. Listeners must cope with a signal that brings no new list.
    workspace->setProjects(workspace->projects());
    EXPECT_EQ(projects.count(), 1);

    QSignalSpy trash(p.get(), &ProjectDoc::trashChanged);
    p->setTrash(p->trash());
    EXPECT_EQ(trash.count(), 1);
}

TEST(ModelAnnouncements, AbsentDiffersFromEmptyForWritingDaysOnly)
{
    const ProjectPtr p = project();
    QSignalSpy days(p.get(), &ProjectDoc::writingDaysChanged);
    QSignalSpy deadline(p.get(), &ProjectDoc::deadlineChanged);
    p->setWritingDays(std::nullopt);
    p->setDeadline(std::nullopt);
    EXPECT_EQ(days.count(), 0);
    EXPECT_EQ(deadline.count(), 0);
    // No writing days and an empty set of days are two different values, so this step announces.
    // The second empty set equals the first and does not.
    p->setWritingDays(QSet<int>());
    EXPECT_EQ(days.count(), 1);
    p->setWritingDays(QSet<int>{});
    EXPECT_EQ(days.count(), 1);
}

TEST(ModelAnnouncements, SameInstantInAnotherZoneIsNoChange)
{
    const SheetPtr s = sheet();
    QSignalSpy spy(s.get(), &SheetRef::lastModifiedDateChanged);
    // The factory's date is 9:00 UTC; at an offset of 3600 seconds it reads 10:00 but names the
    // same instant, and QDateTime's == compares instants.
    s->setLastModifiedDate(s->lastModifiedDate().toOffsetFromUtc(3600));
    EXPECT_EQ(spy.count(), 0);
}

TEST(ModelAnnouncements, FolderPathsCompareExactly)
{
    const ProjectPtr p = project();
    QSignalSpy spy(p.get(), &ProjectDoc::folderURLChanged);
    p->setFolderURL("/library/Novel");
    EXPECT_EQ(spy.count(), 0);
    // The path is compared as text and not cleaned first: the doubled slash leads to the same
    // folder, yet it is a change.
    p->setFolderURL("/library//Novel");
    EXPECT_EQ(spy.count(), 1);
}

TEST(ModelAnnouncements, StatusListComparesIdsAndNames)
{
    const ProjectPtr p = project();
    QSignalSpy spy(p.get(), &ProjectDoc::statusesChanged);
    p->setStatuses(defaultStatuses());
    EXPECT_EQ(spy.count(), 0);
    QList<StatusDef> renamed = defaultStatuses();
    // The ids stay as they were, so this catches a comparison that looks at ids alone.
    renamed[0].name = QString("Ideas");
    p->setStatuses(renamed);
    EXPECT_EQ(spy.count(), 1);
}

TEST(ModelAnnouncements, ManuscriptComparesEveryField)
{
    const ProjectPtr p = project();
    QSignalSpy spy(p.get(), &ProjectDoc::manuscriptChanged);
    // The project starts without a manuscript, so the first call announces even though it sets
    // plain defaults. The second sets an equal value and is silent, which leaves one signal after
    // two calls.
    p->setManuscript(ManuscriptSettings());
    p->setManuscript(ManuscriptSettings());
    EXPECT_EQ(spy.count(), 1);
    ManuscriptSettings underlined;
    underlined.underlineItalics = true;
    p->setManuscript(underlined);
    EXPECT_EQ(spy.count(), 2);
}

TEST(ModelAnnouncements, RemovingFromTrashTakesTheSheetAndAnnounces)
{
    const SheetPtr trashed = sheet();
    const ProjectPtr p = project();
    p->appendToTrash(trashed);
    QSignalSpy spy(p.get(), &ProjectDoc::trashChanged);
    EXPECT_EQ(p->removeFromTrash(trashed->id()), trashed);
    EXPECT_TRUE(p->trash().isEmpty());
    // Nothing is left to remove, so the answer is null. The spy began after the append, so the two
    // signals counted next both come from the removals.
    EXPECT_EQ(p->removeFromTrash(trashed->id()), nullptr);
    EXPECT_EQ(spy.count(), 2);
}

TEST(ModelAnnouncements, NewObjectsStartAsDescribed)
{
    const SheetPtr s = sheet();
    EXPECT_FALSE(s->isMissing());
    EXPECT_EQ(s->contentRevision(), 0);
    const ProjectPtr p = project();
    EXPECT_FALSE(p->manuscript());
    EXPECT_FALSE(p->writingDays());
    EXPECT_TRUE(p->notedSheetIDs().isEmpty());
    const WorkspacePtr w = Workspace::create("/library");
    EXPECT_TRUE(w->projects().isEmpty());
    EXPECT_TRUE(w->tagColors().isEmpty());
}

TEST(ModelAnnouncements, StatusLookUpsAnswerWithTheFirstMatch)
{
    const ProjectPtr p = project();
    // The id "a" is there twice, and both look-ups must settle on the first: the name "first" and
    // index 0. The status "b" has no name but is still found, at index 1.
    p->setStatuses({{"a", QString("first")}, {"b", std::nullopt}, {"a", QString("second")}});
    EXPECT_FALSE(p->status(std::nullopt));
    EXPECT_FALSE(p->statusIndex(std::nullopt));
    EXPECT_FALSE(p->status(QString("unknown")));
    EXPECT_FALSE(p->statusIndex(QString("unknown")));
    EXPECT_EQ(p->status(QString("a"))->name, "first");
    EXPECT_EQ(p->statusIndex(QString("a")), 0);
    EXPECT_EQ(p->statusIndex(QString("b")), 1);
}

}  // namespace
