/*
 * Checks what a library search finds, in which order, and which snippet each hit shows. Tests put
 * sheets into the model and onto disk through the fixture, search the workspace, and compare
 * titles, snippets and the inNotes mark. Files are damaged or replaced after a sheet is added, so
 * that model and disk disagree when the search reads them. Tests that run a table of cases empty
 * the workspace and make a new project for each case, since sheets left over would add hits.
 */
#include "SearchFixture.h"

#include "GroupRef.h"
#include "SheetRef.h"
#include "TestFiles.h"
#include "WorkerThreads.h"

#include <QDir>
#include <QFile>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// Gives each test a project of its own to fill. The base class is constructed first, so its
// workspace is ready when the member initialiser adds the project. Tests that loop over cases
// assign a new project to the member after clearing the workspace, and the helper adds its sheet
// to whichever project the member holds at that moment.
class LibrarySearchTest : public SearchFixture {
protected:
    ProjectPtr project = addProject(QStringLiteral("Novel"));

    // The one hit for a sheet holding the body, looked for with the query.
    std::optional<SearchHit> only(const QString& query, const SheetSpec& spec, const QString& title = u"Sheet"_qs)
    {
        // The title is searched as well, so it must not contain the query, or the hit would say
        // nothing about the body.
        addSheet(*project, title, spec);
        const QList<SearchHit> hits = search(query);
        // An EXPECT, because gtest's ASSERT macros need a function returning void. With too many
        // hits the test fails but still gets the first one.
        EXPECT_LE(hits.size(), 1);
        if (hits.isEmpty())
            return std::nullopt;
        return hits.first();
    }
};

TEST_F(LibrarySearchTest, TitleTagAndSynopsisHitsOfEveryProjectComeBeforeTextAndNotesHits)
{
    const ProjectPtr second = addProject(QStringLiteral("Stories"));
    addSheet(*project, u"Body only"_qs, {.body = u"<p>the harbour at dawn</p>"_qs});
    addSheet(*project, u"Notes only"_qs, {.body = u"<p>nothing</p>"_qs, .notes = u"harbour scene"_qs});
    // A sheet inside a group is searched like one at the top level.
    const GroupPtr group = GroupRef::create({.id = QUuid::createUuid(), .title = u"Part One"_qs});
    group->appendChild(BinderItem(makeSheet(*project, u"The Harbour"_qs, {.body = u"<p>x</p>"_qs})));
    project->appendItem(BinderItem(group));
    // The tag "Harbours" matches as a part of a word and without regard to case.
    addSheet(*project, u"Tagged"_qs, {.body = u"<p>x</p>"_qs, .tags = {u"plot"_qs, u"Harbours"_qs}});
    addSheet(*second, u"Summarised"_qs, {.body = u"<p>x</p>"_qs, .synopsis = u"They meet at the harbour."_qs});
    addSheet(*second, u"Also in the body"_qs, {.body = u"<p>a harbour light</p>"_qs});
    addSheet(*second, u"Unrelated"_qs, {.body = u"<p>inland</p>"_qs});

    // The first three match by title, tag and synopsis, and the second project's "Summarised"
    // comes before the first project's text hits. After them text and notes hits share one rank in
    // library order, so the notes hit of the first project precedes the text hit of the second.
    EXPECT_EQ(titles(search(u"harbour"_qs)),
              names({u"The Harbour"_qs, u"Tagged"_qs, u"Summarised"_qs, u"Body only"_qs, u"Notes only"_qs,
                           u"Also in the body"_qs}));
}

// The project's folder and the sheet's file are opened by names outside
// ASCII as the system spells them.
TEST_F(LibrarySearchTest, FindsTheTextOfSheetsWhoseFolderAndFileNamesAreNotAscii)
{
    const ProjectPtr accented = addProject(u"R\u00E9cits d\u2019\u00E9t\u00E9"_qs);
    // File name and title differ, so the file has to be found by its recorded name.
    const SheetPtr sheet = StoreTestSupport::makeSheet(u"\u00C9t\u00E9"_qs, u"Chapitre un \u2014 \u00E9t\u00E9.html"_qs);
    ASSERT_TRUE(writeSheetFiles(*sheet, *accented, u"<p>the harbour at dawn</p>"_qs, {}));
    accented->appendItem(BinderItem(sheet));

    const QList<SearchHit> hits = search(u"harbour"_qs);
    EXPECT_EQ(titles(hits), names({u"\u00C9t\u00E9"_qs}));
    // The EXPECT above lets the test go on after a failure, so the size is asserted before the
    // first hit is used.
    ASSERT_EQ(hits.size(), 1);
    // The title does not hold the query, so this text can only come from the opened file.
    EXPECT_EQ(hits[0].snippet, u"the harbour at dawn"_qs);
}

TEST_F(LibrarySearchTest, SearchesArchivedProjectsAndTheGuideButNeverTheTrash)
{
    project->setIsArchived(true);
    addSheet(*project, u"Archived whale"_qs, {.body = u"<p>x</p>"_qs});
    const ProjectPtr guide = addProject(u"Getting Started"_qs);
    guide->setIsReadOnlyGuide(true);
    addSheet(*guide, u"Guide whale"_qs, {.body = u"<p>x</p>"_qs});
    // Matches by title and by text, so searching the trash in either way would give a third hit.
    guide->appendToTrash(makeSheet(*guide, u"Trashed whale"_qs, {.body = u"<p>whale</p>"_qs}));

    const QList<SearchHit> hits = search(u"whale"_qs);
    EXPECT_EQ(titles(hits), names({u"Archived whale"_qs, u"Guide whale"_qs}));
    EXPECT_EQ(hits[1].project, guide);
}

TEST_F(LibrarySearchTest, CutsSnippetsSixtyCharactersEitherSideOfTheFirstMatch)
{
    // Seventy letters on each side are more than the sixty a snippet keeps, so both ends are cut.
    const QString before = QString(70, u'b');
    const QString after = QString(70, u'a');
    const QChar ellipsis(0x2026);
    struct Case {
        const char* name;
        QString body;
        QString snippet;
    };
    // The space beside the match counts towards the sixty: 59 letters and a space are kept, then
    // an ellipsis marks the cut. An end that reaches the start or end of the text gets no
    // ellipsis. In the last case 70 marked letters are 140 code units, and 60 of them, 120 units,
    // must remain; counting units would keep just 30 letters.
    const QList<Case> cases{
        {"in the middle", before + u" needle "_qs + after,
         ellipsis + QString(59, u'b') + u" needle "_qs + QString(59, u'a') + ellipsis},
        {"at the start", u"needle "_qs + after, u"needle "_qs + QString(59, u'a') + ellipsis},
        {"in a short body", u"a short needle body"_qs, u"a short needle body"_qs},
        {"the first of two", u"needle one, needle two"_qs, u"needle one, needle two"_qs},
        // Characters, not code units: each is an "x" and a combining mark.
        {"after marked letters", QString(70, u'x').replace(u'x', u"x\u0301"_qs) + u"needle"_qs,
         ellipsis + QString(60, u'x').replace(u'x', u"x\u0301"_qs) + u"needle"_qs},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // The sheet of the case before also holds "needle" and would be a second hit.
        workspace->setProjects({});
        project = addProject(QString::fromLatin1(test.name));
        const auto hit = only(u"needle"_qs, {.body = u"<p>"_qs + test.body + u"</p>"_qs});
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->snippet, test.snippet);
        EXPECT_FALSE(hit->inNotes);
    }
}

TEST_F(LibrarySearchTest, TitleAndTagHitsShowTheOpeningOfTheText)
{
    // Ten characters longer than the opening shown for a title hit, which is cut after 120 with an
    // ellipsis.
    const QString longBody = QString(130, u'w');
    addSheet(*project, u"Lighthouse, long"_qs, {.body = u"<p>"_qs + longBody + u"</p>"_qs});
    // Heading and paragraph are separate blocks, and their texts must come out with one space
    // between them.
    addSheet(*project, u"Short"_qs, {.body = u"<h1>Short</h1>\n<p>text</p>"_qs, .tags = {u"lighthouse"_qs}});
    // Matches in title and text alike. The snippet then shows the place in the text: 59 letters
    // and the space make up the sixty characters before the match.
    addSheet(*project, u"Lighthouse in the text too"_qs, {.body = u"<p>"_qs + longBody + u" lighthouse</p>"_qs});

    const QList<SearchHit> hits = search(u"lighthouse"_qs);
    ASSERT_EQ(hits.size(), 3);
    EXPECT_EQ(hits[0].snippet, QString(120, u'w') + QChar(0x2026));
    EXPECT_EQ(hits[1].snippet, u"Short text"_qs);
    EXPECT_EQ(hits[2].snippet, QChar(0x2026) + QString(59, u'w') + u" lighthouse"_qs) << "the text match wins";
}

TEST_F(LibrarySearchTest, SynopsisHitsShowTheSynopsisWithItsLineBreaksAsSpaces)
{
    // Three kinds of break: a carriage return with line feed, an empty line, and the Unicode line
    // separator. Each run becomes a single space. The body lacks the word, so the synopsis is what
    // matches.
    const auto hit =
        only(u"storm"_qs, {.body = u"<p>calm</p>"_qs, .synopsis = u"A storm\r\ncomes.\n\nEveryone\u2028hides."_qs});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->snippet, u"A storm comes. Everyone hides."_qs);
}

TEST_F(LibrarySearchTest, NotesHitsAreMarkedAndComeFromTheNotes)
{
    // Added first but expected second, since a title hit goes before a notes hit.
    addSheet(*project, u"Only notes"_qs, {.body = u"<p>x</p>"_qs, .notes = u"Check the\nferry timetable"_qs});
    // Title and notes both match. The title decides, so the hit is not marked as one from the
    // notes and shows the body's "x".
    addSheet(*project, u"Ferry"_qs, {.body = u"<p>x</p>"_qs, .notes = u"ferry notes"_qs});

    const QList<SearchHit> hits = search(u"ferry"_qs);
    ASSERT_EQ(titles(hits), names({u"Ferry"_qs, u"Only notes"_qs}));
    EXPECT_FALSE(hits[0].inNotes);
    EXPECT_EQ(hits[0].snippet, u"x"_qs) << "a title hit never shows the notes";
    EXPECT_TRUE(hits[1].inNotes);
    EXPECT_EQ(hits[1].snippet, u"Check the ferry timetable"_qs);
}

// Which sheets have notes is the project's record: a notes file it does
// not record is never read, and one it records but that cannot be read
// counts as empty notes.
TEST_F(LibrarySearchTest, ReadsTheNotesOfTheSheetsTheProjectRecordsWithNotes)
{
    enum class NotesFile { written, unrecorded, missing, notUtf8, folder };
    const struct {
        const char* name;
        NotesFile notes;
        QString body;
        // Without a value, the search must find nothing.
        std::optional<QString> snippet;
        bool inNotes;
    } cases[] = {
        {"recorded, found in its notes", NotesFile::written, u"<p>x</p>"_qs, u"Check the ferry timetable"_qs, true},
        {"recorded, found in its text first", NotesFile::written, u"<p>the ferry at dawn</p>"_qs,
         u"the ferry at dawn"_qs, false},
        {"a file the project does not record", NotesFile::unrecorded, u"<p>x</p>"_qs, std::nullopt, false},
        {"recorded, its file missing", NotesFile::missing, u"<p>x</p>"_qs, std::nullopt, false},
        {"recorded, its file not UTF-8", NotesFile::notUtf8, u"<p>x</p>"_qs, std::nullopt, false},
        {"recorded, a folder in its place", NotesFile::folder, u"<p>x</p>"_qs, std::nullopt, false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        workspace->setProjects({});
        project = addProject(u"Project"_qs);
        const SheetPtr sheet = addSheet(*project, u"Sheet"_qs, {.body = test.body});
        const QString notesFile = sheetNotesURL(*sheet, *project);
        // Written straight to disk, past saveSheetNotes, which would have recorded the sheet as
        // having notes. The folder may not exist yet, so it is made first.
        if (test.notes == NotesFile::unrecorded) {
            QDir().mkpath(QFileInfo(notesFile).path());
            TestFiles::write(notesFile, "Check the\nferry timetable");
        } else {
            // The other cases begin with properly saved notes, so the project's record is set
            // before the file is spoilt.
            saveSheetNotes(u"Check the\nferry timetable"_qs, *sheet, *project);
            ASSERT_TRUE(project->notedSheetIDs().contains(sheet->id()));
        }
        // The folder case needs the file gone as well, because a folder cannot be made in its
        // place while it exists.
        if (test.notes == NotesFile::missing || test.notes == NotesFile::folder)
            ASSERT_TRUE(QFile::remove(notesFile));
        if (test.notes == NotesFile::folder)
            ASSERT_TRUE(QDir().mkpath(notesFile));
        // The word stands before the bad bytes, so a reader that kept the valid part would find
        // it. The whole file must count as empty.
        if (test.notes == NotesFile::notUtf8)
            TestFiles::write(notesFile, "Check the ferry \xff\xfe");
        // Spoiling the file must not have touched the record, or the case would test something
        // else.
        ASSERT_EQ(project->notedSheetIDs().contains(sheet->id()), test.notes != NotesFile::unrecorded);

        const QList<SearchHit> hits = search(u"ferry"_qs);
        ASSERT_EQ(hits.size(), test.snippet ? 1 : 0);
        if (test.snippet) {
            EXPECT_EQ(hits[0].snippet, *test.snippet);
            EXPECT_EQ(hits[0].inNotes, test.inNotes);
        }
    }
}

// A search opens each folder of its files once. The next search opens them
// again: a folder moved away and another put at its place between two
// searches is the new one's files that the next search reads, on every
// worker. Enough sheets that each worker reads some in every search.
TEST_F(LibrarySearchTest, EachSearchReadsTheFoldersAsTheyAreThen)
{
    QStringList files;
    for (int i = 0; i < 200; ++i) {
        const SheetPtr sheet = addSheet(*project, u"Sheet"_qs, {.body = u"<p>the harbour wall</p>"_qs});
        files.append(sheetFileURL(*sheet, *project));
    }
    const QString folder = QFileInfo(files.first()).path();
    // Several rounds give every worker the chance to have read from the folder before it is
    // swapped.
    for (int round = 0; round < 5; ++round)
        ASSERT_EQ(search(u"harbour"_qs).size(), files.size());

    // An open directory handle follows a folder that is renamed. A worker that kept its handle
    // would go on reading the moved files and find "harbour" below.
    ASSERT_TRUE(QDir().rename(folder, folder + u"-moved"_qs));
    ASSERT_TRUE(QDir().mkpath(folder));
    // The same paths with new text, so nothing in the model tells the search that the files have
    // changed.
    for (const QString& file : std::as_const(files))
        TestFiles::write(file, "<p>the ferry timetable</p>");
    EXPECT_EQ(search(u"harbour"_qs).size(), 0);
    const QList<SearchHit> hits = search(u"ferry"_qs);
    ASSERT_EQ(hits.size(), files.size());
    for (const SearchHit& hit : hits)
        EXPECT_EQ(hit.snippet, u"the ferry timetable"_qs);
}

TEST_F(LibrarySearchTest, ASheetWhoseFileIsMissingOrUnreadableIsFoundByItsTitleWithAnEmptySnippet)
{
    const SheetPtr missing = addSheet(*project, u"Missing map"_qs, {.body = u"<p>map</p>"_qs});
    // Removed after the sheet was added, so the model still lists it and its title can match.
    QFile::remove(sheetFileURL(*missing, *project));
    const SheetPtr unreadable = addSheet(*project, u"Garbled map"_qs, {.body = u"<p>map</p>"_qs});
    // The readable start holds the query, yet no part of a file that is not UTF-8 may reach the
    // snippet.
    TestFiles::write(sheetFileURL(*unreadable, *project), "<p>map \xff\xfe</p>");

    const QList<SearchHit> hits = search(u"map"_qs);
    ASSERT_EQ(titles(hits), names({u"Missing map"_qs, u"Garbled map"_qs}));
    EXPECT_EQ(hits[0].snippet, u""_qs);
    EXPECT_EQ(hits[1].snippet, u""_qs);
}

TEST_F(LibrarySearchTest, MatchesTextIgnoringCaseButNotAccents)
{
    struct Case {
        const char* name;
        QString query;
        QString body;
        bool found;
    };
    // A query needs two characters once the spaces around it are gone, and a letter with its
    // combining mark counts as one. Composed and decomposed spellings match each other. "x" with
    // an acute has no composed form, so "ax" must be refused there because the match would end
    // inside a character. Entities are matched as what they stand for: "R&amp;D" is found by "R&D"
    // but not by "amp".
    const QList<Case> cases{
        {"one character", u"a"_qs, u"a a a"_qs, false},
        {"only spaces", u"   "_qs, u"a   b"_qs, false},
        {"one accented character", u"e\u0301"_qs, u"\u00E9"_qs, false},
        {"two letters among spaces", u"  ab \n"_qs, u"xaby"_qs, true},
        {"capitals", u"RIVER"_qs, u"the river"_qs, true},
        {"capital accented", u"\u00C9T\u00C9"_qs, u"un \u00E9t\u00E9"_qs, true},
        {"no accent in the query", u"cafe"_qs, u"un caf\u00E9"_qs, false},
        {"no accent on decomposed text", u"cafe"_qs, u"un cafe\u0301"_qs, false},
        {"a mark with no composed form", u"ax"_qs, u"ax\u0301 b"_qs, false},
        {"the same mark", u"ax\u0301"_qs, u"ax\u0301 b"_qs, true},
        {"decomposed query", u"cafe\u0301"_qs, u"un caf\u00E9"_qs, true},
        {"decomposed text", u"caf\u00E9"_qs, u"un cafe\u0301 noir"_qs, true},
        {"an ampersand", u"R&D"_qs, u"R&amp;D"_qs, true},
        {"the entity's letters", u"amp"_qs, u"R&amp;D"_qs, false},
        {"angle brackets", u"<b>"_qs, u"&lt;b&gt;"_qs, true},
        {"a no-break space", u"two words"_qs, u"two&nbsp;words"_qs, true},
        {"across paragraphs", u"end start"_qs, u"end</p><p>start"_qs, true},
        {"a class name", u"secretword"_qs, u"<span class=\"secretword\">x</span>"_qs, false},
        {"a link target", u"elsewhere"_qs, u"<a href=\"https://elsewhere.example\">link</a>"_qs, false},
        {"the meta block", u"tarnwicket"_qs, u"x"_qs, false},
        {"no word boundaries", u"arbo"_qs, u"harbour"_qs, true},
        {"no wildcards", u"h*r"_qs, u"harbour"_qs, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        workspace->setProjects({});
        project = addProject(u"Project"_qs);
        // "Untitled" contains none of the queries, so a hit has to come from the body.
        EXPECT_EQ(only(test.query, {.body = u"<p>"_qs + test.body + u"</p>"_qs}, u"Untitled"_qs).has_value(),
                  test.found);
    }
}

TEST_F(LibrarySearchTest, NeverChangesTheModelOrTheFiles)
{
    const SheetPtr sheet = addSheet(*project, u"Quiet"_qs, {.body = u"<p>quiet</p>"_qs, .notes = u"quiet"_qs});
    const QByteArray file = TestFiles::read(sheetFileURL(*sheet, *project));
    // Dated back so that rewriting the file would show in its time even if the bytes stayed the
    // same.
    StoreTestSupport::backdate(sheetFileURL(*sheet, *project));
    const QDateTime stamp = StoreTestSupport::modified(sheetFileURL(*sheet, *project));

    // Title, text and notes all match, and still the sheet gives one hit.
    EXPECT_EQ(search(u"quiet"_qs).size(), 1);
    EXPECT_EQ(TestFiles::read(sheetFileURL(*sheet, *project)), file);
    EXPECT_EQ(StoreTestSupport::modified(sheetFileURL(*sheet, *project)), stamp);
    EXPECT_EQ(sheet->title(), u"Quiet"_qs);
    EXPECT_EQ(project->notedSheetIDs(), QSet<QUuid>{sheet->id()});
}

// The search keeps every core busy while the writer types on: its workers
// ask for long time slices so that the window's thread, waking, goes first.
// The program's other background work is left as it was.
TEST_F(LibrarySearchTest, ReadsTheLibraryOnWorkersThatLetTheWindowGoFirst)
{
    for (int sheet = 0; sheet < 64; ++sheet)
        addSheet(*project, u"Scene %1"_qs.arg(sheet), {.body = u"<p>the harbour at dawn</p>"_qs});
    // Has to run before the threads are counted, since the search is what puts its workers to
    // work.
    ASSERT_EQ(search(u"harbour"_qs).size(), 64);

    // Linux lists each thread of the process as a folder named by its id. The count covers the
    // threads alive at the call, and each comparison that holds adds one.
    const auto longSliced = [] {
        int threads = 0;
        for (const QString& task : QDir(u"/proc/self/task"_qs).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            threads += WorkerThreads::sliceOf(task.toLong()) == WorkerThreads::longSlice;
        return threads;
    };
    // Runs on Qt's shared thread pool, to show that the search did not change the slices there.
    const auto otherWork = QtConcurrent::run([] { return WorkerThreads::sliceOf(); }).result();
    // A slice of zero here means the kernel takes no requests. Then no thread may claim the long
    // slice, and the checks below do not apply.
    if (WorkerThreads::sliceOf() == std::chrono::nanoseconds(0)) {
        EXPECT_EQ(longSliced(), 0) << "a kernel that takes no slice requests";
        return;
    }
    // At least one, as the number of workers is not fixed by this test.
    EXPECT_GE(longSliced(), 1);
    EXPECT_NE(otherWork, WorkerThreads::longSlice);
    EXPECT_NE(WorkerThreads::sliceOf(), WorkerThreads::longSlice) << "the calling thread";
}

}  // namespace
