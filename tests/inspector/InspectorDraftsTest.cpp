/*
 * Tests the inspector's notes and synopsis fields, its statistics and its project goal against a
 * real project folder. A draft holds what is typed and saves it 600 ms after the last edit. It
 * also saves on request, when it is destroyed and, for notes, when the scope changes. Time moves
 * only when a test advances the scheduler, so the pauses are exact and need no waiting. Most tests
 * then look at the files themselves, since the point is often that a file was left untouched.
 */
#include "Beep.h"
#include "LogCapture.h"
#include "ManualClockScheduler.h"
#include "NotesDraft.h"
#include "ProjectDoc.h"
#include "SheetFileStore.h"
#include "SheetMeta.h"
#include "SheetNotes.h"
#include "SheetRef.h"
#include "GoalRows.h"
#include "StatisticsRows.h"
#include "StoreTestSupport.h"
#include "SynopsisDraft.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// A project with one sheet, "Scene", and a scheduler that runs on the
// fixture's clock.
class InspectorDraftsTest : public ProjectFolderTest {
protected:
    // A fixed time of day, with the scheduler and the scoped replacements in place before a test
    // body creates its first draft.
    InspectorDraftsTest()
        : clock(QDateTime(QDate(2025, 3, 5), QTime(10, 0), Qt::UTC))
        , useClock(clock)
        , scheduler(clock)
        , useScheduler(scheduler)
    {
        sheet = addSheet(u"Scene"_s, u"Scene.html"_s, "<p>One. Two.</p>");
    }

    // The file is named after the sheet's id, in capitals and without braces.
    QString sheetNotes() const { return path(u"notes/"_s + sheet->id().toString(QUuid::WithoutBraces).toUpper() + u".txt"_s); }
    QString projectNotes() const { return path(u"notes/project.txt"_s); }
    static QString textOf(const QString& file) { return QString::fromUtf8(TestFiles::read(file)); }
    // Asks the project's own set and not the disk, so it can differ from whether the notes file
    // exists.
    bool noted() const { return project->notedSheetIDs().contains(sheet->id()); }

    // The order of these members matters: the scheduler and the scoped helpers are built from the
    // ones above them, and are destroyed before them.
    ManualClock clock;
    ScopedClock useClock;
    ManualClockScheduler scheduler;
    ScopedScheduler useScheduler;
    SheetPtr sheet;
};

TEST_F(InspectorDraftsTest, NotesAreWrittenOnceAfterThePause)
{
    NotesDraft draft(sheet, project, scheduler);
    draft.load(NotesScope::sheet);
    EXPECT_EQ(draft.draft(), QString());
    draft.edit(u"I"_s);
    scheduler.advance(500ms);
    draft.edit(u"Id"_s);
    scheduler.advance(500ms);
    draft.edit(u"Idea"_s);
    // The edits come at 0, 500 and 1000 ms, and each one starts the pause anew. At 1599 ms there
    // is still no file; at 1600 ms there is. Without the restart, "I" would have been written at
    // 600 ms.
    scheduler.advance(599ms);
    EXPECT_FALSE(QFile::exists(sheetNotes()));
    scheduler.advance(1ms);
    EXPECT_EQ(textOf(sheetNotes()), u"Idea"_s);
    EXPECT_TRUE(noted());
    EXPECT_FALSE(draft.hasPendingSave());

    // Blanks only count as no notes: the file goes, and the sheet is no longer noted.
    draft.edit(u"  \n\t "_s);
    scheduler.advance(600ms);
    EXPECT_FALSE(QFile::exists(sheetNotes()));
    EXPECT_FALSE(noted());
}

TEST_F(InspectorDraftsTest, NotesLandWhereTheyWereTypedWhenTheScopeChanges)
{
    TestFiles::write(projectNotes(), "Cast: Ann");
    NotesDraft draft(sheet, project, scheduler);
    draft.load(NotesScope::sheet);
    draft.edit(u"fix the door"_s);
    scheduler.advance(100ms);
    // Only 100 ms have passed, so the text is still unsaved. The switch has to write it to the old
    // scope before it loads the new one.
    draft.switchScope(NotesScope::project);
    EXPECT_EQ(textOf(sheetNotes()), u"fix the door"_s);
    EXPECT_EQ(draft.draft(), u"Cast: Ann"_s);
    EXPECT_EQ(draft.loadedScope(), NotesScope::project);
    EXPECT_FALSE(draft.hasPendingSave());

    draft.edit(u"Cast: Ann, Bo"_s);
    // No time passes here at all; the switch alone causes the save.
    draft.switchScope(NotesScope::sheet);
    EXPECT_EQ(textOf(projectNotes()), u"Cast: Ann, Bo"_s);
    EXPECT_EQ(draft.draft(), u"fix the door"_s);
    // Project notes leave the sheets' noted set alone.
    EXPECT_EQ(project->notedSheetIDs(), QSet<QUuid>{sheet->id()});
}

TEST_F(InspectorDraftsTest, NotesAreSavedAtOnceWhenTheDraftGoes)
{
    auto draft = std::make_unique<NotesDraft>(sheet, project, scheduler);
    draft->load(NotesScope::sheet);
    draft->edit(u"last words"_s);
    // The clock has not moved since the edit, so only the destructor can have written the file.
    draft.reset();
    EXPECT_EQ(textOf(sheetNotes()), u"last words"_s);
    // The cancelled delayed save does not run later.
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST_F(InspectorDraftsTest, AnEqualDraftWritesNothing)
{
    // Written behind the project's back, so the sheet is not in the noted set. A save by the draft
    // would put it there, which the last check would notice.
    TestFiles::write(sheetNotes(), "same");
    // An old time on the file makes a rewrite visible even if it happens at once and with the same
    // contents.
    StoreTestSupport::backdate(sheetNotes());
    const QDateTime before = StoreTestSupport::modified(sheetNotes());
    {
        // The inner block ends the draft before the file is checked, so the save on destruction is
        // covered as well.
        NotesDraft draft(sheet, project, scheduler);
        draft.load(NotesScope::sheet);
        // The text differs for a moment and then equals the stored one again; what counts is the
        // text at the time of saving.
        draft.edit(u"sam"_s);
        draft.edit(u"same"_s);
        scheduler.advance(600ms);
        draft.saveNow();
    }
    EXPECT_EQ(StoreTestSupport::modified(sheetNotes()), before);
    // Not even the noted set is touched.
    EXPECT_FALSE(noted());
}

TEST_F(InspectorDraftsTest, TheGuideKeepsItsNotes)
{
    project->setIsReadOnlyGuide(true);
    TestFiles::write(projectNotes(), "Welcome");
    NotesDraft draft(sheet, project, scheduler);
    draft.load(NotesScope::project);
    EXPECT_TRUE(draft.isReadOnly());
    EXPECT_EQ(draft.draft(), u"Welcome"_s);
    draft.edit(u"changed"_s);
    scheduler.advance(600ms);
    // Changing the scope normally saves. Here it must write neither to the project's notes nor, by
    // mistake, to the sheet's.
    draft.switchScope(NotesScope::sheet);
    EXPECT_EQ(textOf(projectNotes()), u"Welcome"_s);
    EXPECT_FALSE(QFile::exists(sheetNotes()));
}

TEST_F(InspectorDraftsTest, UnreadableNotesAreShownAndNeverWritten)
{
    // Latin-1 bytes: not UTF-8.
    const QByteArray latin1("Caf\xe9 au lait");
    TestFiles::write(sheetNotes(), latin1);
    {
        NotesDraft draft(sheet, project, scheduler);
        draft.load(NotesScope::sheet);
        EXPECT_TRUE(draft.isReadOnly());
        EXPECT_FALSE(draft.unreadableNotice().isEmpty());
        // The byte E9 would open a three-byte sequence in UTF-8, but a space follows, so decoding
        // fails. Read as Latin-1 it is é, and that is what the field shows.
        EXPECT_EQ(draft.draft(), u"Caf\u00e9 au lait"_s);
        draft.edit(u"typed over"_s);
        scheduler.advance(600ms);
        draft.saveNow();

        // Readable notes of the other scope can be edited as usual.
        draft.switchScope(NotesScope::project);
        EXPECT_FALSE(draft.isReadOnly());
        EXPECT_TRUE(draft.unreadableNotice().isEmpty());
    }
    // Compared as bytes: after the pause, saveNow(), the scope change and the destructor, the file
    // is exactly as it was.
    EXPECT_EQ(TestFiles::read(sheetNotes()), latin1);
}

TEST_F(InspectorDraftsTest, AFailedNotesWriteIsLoggedAndRetried)
{
    // A file where the notes folder must be.
    TestFiles::write(path(u"notes"_s), "in the way");
    // Created before the failing save, so that it catches the message.
    LogCapture log;
    NotesDraft draft(sheet, project, scheduler);
    draft.load(NotesScope::sheet);
    draft.edit(u"keep me"_s);
    scheduler.advance(600ms);
    EXPECT_FALSE(log.linesStartingWith(u"[SheetNotes] couldn't save "_s).isEmpty());
    EXPECT_EQ(draft.draft(), u"keep me"_s);

    QFile::remove(path(u"notes"_s));
    // There is no new edit in between, so the draft must still count its text as unsaved after the
    // failure.
    draft.saveNow();
    EXPECT_EQ(textOf(sheetNotes()), u"keep me"_s);
}

TEST_F(InspectorDraftsTest, SynopsisIsStoredTrimmedWhileTheFieldKeepsItsSpacing)
{
    SynopsisDraft draft(sheet, project, scheduler);
    draft.edit(u" Hello world. "_s);
    scheduler.advance(600ms);
    EXPECT_EQ(sheet->synopsis(), u"Hello world."_s);
    EXPECT_EQ(draft.draft(), u" Hello world. "_s);
    EXPECT_TRUE(textOf(path(u"sheets/Scene.html"_s)).contains(u"Hello world."_s));
    // A changed synopsis is written to two places, the sheet's own file and the project's
    // manifest.
    EXPECT_TRUE(QFile::exists(path(u"project.json"_s)));
    // Its own save does not disturb the field.
    EXPECT_FALSE(draft.followStoredSynopsis(false));
    EXPECT_EQ(draft.draft(), u" Hello world. "_s);

    // Both kinds of line ending become \n, giving "One\nTwo\n"; trimming then removes the last
    // one.
    draft.edit(u"One\r\nTwo\r"_s);
    draft.saveNow();
    EXPECT_EQ(sheet->synopsis(), u"One\nTwo"_s);

    // Blanks alone clear the synopsis, and its entry disappears from the sheet's file as well.
    draft.edit(u" \n "_s);
    draft.saveNow();
    EXPECT_EQ(sheet->synopsis(), QString());
    EXPECT_FALSE(textOf(path(u"sheets/Scene.html"_s)).contains(u"tarnwicket:synopsis"_s));
}

TEST_F(InspectorDraftsTest, AnEqualSynopsisWritesNeitherFileNorManifest)
{
    sheet->setSynopsis(u"Same."_s);
    (void)syncSheetMetaBlock(*sheet, *project);
    StoreTestSupport::backdate(path(u"sheets/Scene.html"_s));
    const QDateTime before = StoreTestSupport::modified(path(u"sheets/Scene.html"_s));
    {
        SynopsisDraft draft(sheet, project, scheduler);
        EXPECT_EQ(draft.draft(), u"Same."_s);
        // Trimmed, this is "Same." again, so the save finds nothing to do although the field's
        // text differs.
        draft.edit(u"Same.  "_s);
        scheduler.advance(600ms);
    }
    EXPECT_EQ(StoreTestSupport::modified(path(u"sheets/Scene.html"_s)), before);
    // Nothing before this point writes the manifest, so its absence shows that the draft did not
    // save.
    EXPECT_FALSE(QFile::exists(path(u"project.json"_s)));
}

TEST_F(InspectorDraftsTest, SynopsisFollowsOtherChangesUnlessTheFieldHasFocus)
{
    SynopsisDraft draft(sheet, project, scheduler);
    sheet->setSynopsis(u"From a card"_s);
    // The argument says whether the field has focus; the result, whether the draft took over the
    // stored text.
    EXPECT_TRUE(draft.followStoredSynopsis(false));
    EXPECT_EQ(draft.draft(), u"From a card"_s);

    draft.edit(u"Typing"_s);
    sheet->setSynopsis(u"From the card again"_s);
    EXPECT_FALSE(draft.followStoredSynopsis(true));
    EXPECT_EQ(draft.draft(), u"Typing"_s);
    // Leaving the field saves over the other change.
    draft.saveNow();
    EXPECT_EQ(sheet->synopsis(), u"Typing"_s);
}

TEST_F(InspectorDraftsTest, SynopsisFromTheFirstParagraph)
{
    int beeps = 0;
    // The player refers to a local counter, so it is removed again at the end of the test.
    Beep::setPlayer([&beeps] { ++beeps; });
    SynopsisDraft draft(sheet, project, scheduler);
    EXPECT_TRUE(draft.offersFirstParagraph());

    // The editor's waiting change reaches the file first.
    const QString sentence = u"A sentence of some forty characters ok. "_s;
    // The sentence is 40 characters long with its final space, so the paragraph has 320. Seven
    // sentences trimmed are 279 and fit the limit of 280; the eighth does not.
    const QString paragraph = sentence.repeated(8);
    const auto flush = [&] { (void)writeSheetFiles(*sheet, *project, u"<p></p><p>"_s + paragraph + u"</p>"_s, {}); };
    // The file still says "One. Two." until flush runs, so reading it too early would give the
    // wrong synopsis. The empty paragraph that flush writes first has to be passed over.
    ASSERT_TRUE(draft.useFirstParagraph(flush));
    EXPECT_EQ(draft.draft(), sentence.repeated(7).trimmed());
    EXPECT_LE(draft.draft().size(), 280);
    EXPECT_EQ(sheet->synopsis(), draft.draft());
    EXPECT_FALSE(draft.offersFirstParagraph());
    EXPECT_EQ(beeps, 0);

    // Without a paragraph it beeps and changes nothing; likewise for an unreadable file.
    TestFiles::write(path(u"sheets/Scene.html"_s), "<h1>Title only</h1>");
    // With no flush function the file is read as it stands.
    EXPECT_FALSE(draft.useFirstParagraph({}));
    TestFiles::write(path(u"sheets/Scene.html"_s), "<p>caf\xe9</p>");
    EXPECT_FALSE(draft.useFirstParagraph({}));
    EXPECT_EQ(beeps, 2);
    EXPECT_EQ(sheet->synopsis(), sentence.repeated(7).trimmed());
    Beep::setPlayer({});
}

TEST_F(InspectorDraftsTest, TheGuideSynopsisStaysAndTheFieldOffersNothing)
{
    project->setIsReadOnlyGuide(true);
    {
        SynopsisDraft draft(sheet, project, scheduler);
        EXPECT_FALSE(draft.offersFirstParagraph());
        // Neither the pause nor the end of the draft may store this, so the block closes before
        // the checks.
        draft.edit(u"no"_s);
        scheduler.advance(600ms);
    }
    EXPECT_EQ(sheet->synopsis(), QString());
    EXPECT_FALSE(QFile::exists(path(u"project.json"_s)));
}

TEST_F(InspectorDraftsTest, SynopsisIsSavedWhenTheFieldGoes)
{
    auto draft = std::make_unique<SynopsisDraft>(sheet, project, scheduler);
    draft->edit(u"Typed at the last moment"_s);
    draft.reset();
    EXPECT_EQ(sheet->synopsis(), u"Typed at the last moment"_s);
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST_F(InspectorDraftsTest, StatisticsOfTheSavedSheet)
{
    // Puts the synopsis into the sheet's file, next to the text "One. Two.". The counts must stay
    // at two words and two sentences.
    sheet->setSynopsis(u"Words of the synopsis are not counted"_s);
    (void)syncSheetMetaBlock(*sheet, *project);
    const DocumentStats stats = InspectorStatistics::ofSavedSheet(*sheet, *project);
    EXPECT_EQ(stats.words, 2);
    EXPECT_EQ(stats.sentences, 2);

    // A file that is not UTF-8, or none at all, counts as no text.
    TestFiles::write(path(u"sheets/Scene.html"_s), "<p>caf\xe9 noir</p>");
    // The readable words around the bad byte are not counted either; the result equals a default
    // DocumentStats.
    EXPECT_EQ(InspectorStatistics::ofSavedSheet(*sheet, *project), DocumentStats());
    QFile::remove(path(u"sheets/Scene.html"_s));
    EXPECT_EQ(InspectorStatistics::ofSavedSheet(*sheet, *project), DocumentStats());
}

TEST_F(InspectorDraftsTest, TheProjectGoalCountsBinderSheetsThatAreNotReferences)
{
    sheet->setWordCount(1200);
    const SheetPtr research = addSheet(u"Research"_s, u"Research.html"_s);
    research->setWordCount(500);
    const SheetPtr old = addSheet(u"Old"_s, u"Old.html"_s);
    old->setWordCount(70);
    // Taken out of the binder and put in the trash, so its 70 words are left out: 1200 + 500 =
    // 1700.
    project->removeItem(old->id());
    project->setTrash({old});
    EXPECT_EQ(InspectorGoalRows::projectWords(*project), 1700);
    research->setIsReference(true);
    EXPECT_EQ(InspectorGoalRows::projectWords(*project), 1200);

    project->setWordCountGoal(50000);
    const InspectorGoals goals = InspectorGoalRows::current(500, 3000, nullptr, *project);
    // In order: goal for the day, goal for the week, words written today, words written this week,
    // words in the project, project goal. With nullptr given above, both written counts are 0.
    EXPECT_EQ(goals, (InspectorGoals{500, 3000, 0, 0, 1200, 50000}));
}

}  // namespace
