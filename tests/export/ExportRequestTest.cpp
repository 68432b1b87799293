/*
 * Compiles small libraries built by the fixture into export requests and compares the results with
 * exact strings. Each test makes sheets first, nests them in groups, puts those in a project, and
 * then asks for the whole project, one group, a selection or a library target. The request's body,
 * chapter list and sheet spans are checked against each other, because all three describe the same
 * text. Missing, unreadable and oddly encoded files go through the same route, so the tests also
 * fix what an export holds when a sheet cannot be read.
 */
#include "ExportLibraryFixture.h"

#include "ExportRequest.h"
#include "ExportTarget.h"

#include <gtest/gtest.h>

namespace {

using Chapters = QList<EpubChapter>;

// Gives the markup expected around each sheet in a body of several sheets. A selection of one
// sheet comes without it.
QString section(const QString& text)
{
    return "<section class=\"tw-sheet\">" + text + "</section>";
}

// Google Test constructs this class anew for each test, so no test sees the sheets or projects of
// another.
class ExportRequestTest : public testing::Test {
protected:
    ExportLibraryFixture library;
};

// Covers the tree rules in one project: headings follow group depth, while the reference sheet B
// and the trashed sheet T are left out.
TEST_F(ExportRequestTest, ProjectCompilesGroupsSheetsAndChapters)
{
    const SheetPtr a = library.sheet("A", "A");
    // The third argument makes this a reference sheet. It sits in G1 between A and G2, yet the
    // expected body goes straight from A to the heading of G2.
    const SheetPtr b = library.sheet("B", "B", true);
    const SheetPtr c = library.sheet("C", "C");
    const SheetPtr d = library.sheet("D", "D");
    const SheetPtr trashed = library.sheet("T", "T");
    const GroupPtr g2 = library.group("G2", {BinderItem(c)});
    const GroupPtr g1 = library.group("G1", {BinderItem(a), BinderItem(b), BinderItem(g2)});
    const ProjectPtr project = library.project("Book", {BinderItem(g1), BinderItem(d)});
    // The trash is set apart from the binder items, so T must show up in neither the body nor the
    // count.
    project->setTrash({trashed});

    const ExportRequest request = ExportRequest::forProject(*project);
    EXPECT_EQ(request.bodyHTML, "<h1>G1</h1>" + section("A") + "<h2>G2</h2>" + section("C") + section("D"));
    // Levels count from 0 at the top of the project, and a sheet lies one below its group: G1 is
    // 0, so A is 1; G2 is 1, so C is 2; D stands outside any group and is 0. A group's own chapter
    // has a title and empty HTML.
    EXPECT_EQ(request.chapters(),
              (Chapters{{"G1", "", 0}, {"A", "A", 1}, {"G2", "", 1}, {"C", "C", 2}, {"D", "D", 0}}));
    // A, C and D are counted; B and T are not, nor are the groups.
    EXPECT_EQ(request.sheetCount, 3);
    EXPECT_EQ(request.title, "Book");
    EXPECT_EQ(request.projectID, project->id());
    EXPECT_TRUE(request.unreadableSheetTitles.isEmpty());
    // The id belongs to the request and not to the project: compiling the same project twice must
    // give two ids.
    EXPECT_NE(request.id, ExportRequest::forProject(*project).id);
}

TEST_F(ExportRequestTest, OneSheetHasNoWrapperAndNoChapters)
{
    const SheetPtr only = library.sheet("Only", "<p>Text</p>");
    const ProjectPtr project = library.project("Book", {BinderItem(only)});

    // With one sheet the request takes the sheet's title, not the project's, and the body is the
    // bare text. The project's id is still kept.
    const ExportRequest request = ExportRequest::forSheets({{only, project}});
    EXPECT_EQ(request.title, "Only");
    EXPECT_EQ(request.bodyHTML, "<p>Text</p>");
    // The chapter list is absent here, which differs from a list with no entries, so callers must
    // test it before use.
    EXPECT_FALSE(request.chapters());
    EXPECT_EQ(request.sheetCount, 1);
    EXPECT_EQ(request.projectID, project->id());
}

// A selection follows what was picked: a reference sheet named in it is exported, though compiling
// a whole project leaves such sheets out.
TEST_F(ExportRequestTest, SheetsOfTwoProjectsAreSelectedSheets)
{
    const SheetPtr first = library.sheet("First", "1");
    const SheetPtr reference = library.sheet("Reference", "2", true);
    const ProjectPtr one = library.project("One", {BinderItem(first), BinderItem(reference)});
    const SheetPtr other = library.sheet("Other", "3");
    const ProjectPtr two = library.project("Two", {BinderItem(other)});

    const ExportRequest request = ExportRequest::forSheets({{first, one}, {reference, one}, {other, two}});
    // Two projects share no single title or id, so the title is the general one and the project id
    // is unset.
    EXPECT_EQ(request.title, "Selected Sheets");
    EXPECT_FALSE(request.projectID);
    EXPECT_EQ(request.sheetCount, 3);
    EXPECT_EQ(request.bodyHTML, section("1") + section("2") + section("3"));
    // Chapter titles come from the text, "1" and not the stored "First". A selection has no
    // groups, so each level is 0.
    EXPECT_EQ(request.chapters(), (Chapters{{"1", "1", 0}, {"2", "2", 0}, {"3", "3", 0}}));

    // Several sheets of one project take that project's title and id, so the general title depends
    // on the projects being mixed and not on the number of sheets.
    const ExportRequest sameProject = ExportRequest::forSheets({{first, one}, {reference, one}});
    EXPECT_EQ(sameProject.title, "One");
    EXPECT_EQ(sameProject.projectID, one->id());
}

TEST_F(ExportRequestTest, GroupsAsTheBinderHoldsThem)
{
    // An empty group: its heading and its title chapter.
    const GroupPtr empty = library.group("Empty");
    // The group is put in a project even though only the group is exported, because forGroup takes
    // both.
    const ProjectPtr emptyProject = library.project("P", {BinderItem(empty)});
    const ExportRequest emptyRequest = ExportRequest::forGroup(*empty, *emptyProject);
    EXPECT_EQ(emptyRequest.bodyHTML, "<h1>Empty</h1>");
    EXPECT_EQ(emptyRequest.chapters(), (Chapters{{"Empty", "", 0}}));
    EXPECT_EQ(emptyRequest.sheetCount, 0);

    // Seven levels down: h6 stays, chapter levels keep counting.
    const SheetPtr deepSheet = library.sheet("Deep", "x");
    // The nest is built from the inside out: L7 holds the sheet, then the loop wraps it in L6, L5
    // and so on, so inner is L1 when the loop ends.
    GroupPtr inner = library.group("L7", {BinderItem(deepSheet)});
    for (int level = 6; level >= 1; --level)
        inner = library.group(QString("L%1").arg(level), {BinderItem(inner)});
    const ProjectPtr deepProject = library.project("P", {BinderItem(inner)});
    const ExportRequest deep = ExportRequest::forGroup(*inner, *deepProject);
    // HTML has no heading below h6, so L6 and L7 both get h6.
    EXPECT_TRUE(deep.bodyHTML.endsWith("<h6>L6</h6><h6>L7</h6>" + section("x")));
    // Chapter levels have no such cap. L1 is at index 0 with level 0, so L7 is at index 6 with
    // level 6 and the sheet follows at index 7 with level 7.
    EXPECT_EQ(deep.chapters()->at(6), (EpubChapter{"L7", "", 6}));
    EXPECT_EQ(deep.chapters()->at(7), (EpubChapter{"x", "x", 7}));

    // Escaped heading, title chapter unchanged; a group of reference sheets
    // keeps its heading and its title chapter.
    const SheetPtr note = library.sheet("Note", "n", true);
    // The only sheet here is a reference sheet, so it drops out while its group stays, as the
    // empty group above does.
    const GroupPtr references = library.group("Refs", {BinderItem(note)});
    const SheetPtr headed = library.sheet("Stored title", "<h2>Opening heading</h2><p>Body</p>");
    const GroupPtr ideas = library.group("Notes & Ideas <2>", {BinderItem(references), BinderItem(headed)});
    const ProjectPtr ideasProject = library.project("P", {BinderItem(ideas)});
    const ExportRequest request = ExportRequest::forGroup(*ideas, *ideasProject);
    EXPECT_EQ(request.bodyHTML, "<h1>Notes &amp; Ideas &lt;2&gt;</h1><h2>Refs</h2>" +
                                    section("<h2>Opening heading</h2><p>Body</p>"));
    // The title keeps the raw "&" and "<2>" that the body has to escape. The last chapter is named
    // by the sheet's opening heading and not by "Stored title", and its HTML still includes that
    // heading.
    EXPECT_EQ(request.chapters(), (Chapters{{"Notes & Ideas <2>", "", 0}, {"Refs", "", 1},
                                          {"Opening heading", "<h2>Opening heading</h2><p>Body</p>", 1}}));
    EXPECT_EQ(request.sheetCount, 1);
}

TEST_F(ExportRequestTest, SheetTextAsTheEditorShowsIt)
{
    // Only meta elements whose name begins with "tarnwicket:" are taken out, in whatever letter
    // case; the author element is the writer's own and stays.
    const SheetPtr meta = library.sheetWithBytes(
        "Meta", "<META NAME=\"tarnwicket:title\" content=\"x\"><meta name=\"author\" content=\"Ann\"><p>Body</p>");
    const SheetPtr missing = library.missingSheet("Gone");
    // A lone E9 byte is not valid UTF-8, so the file is read in a single-byte encoding, where E9
    // is é.
    const SheetPtr legacy = library.sheetWithBytes("Legacy", "<p>caf\xE9</p>");
    const ProjectPtr project = library.project("P", {BinderItem(meta), BinderItem(missing), BinderItem(legacy)});

    const ExportRequest request = ExportRequest::forProject(*project);
    // The missing sheet keeps its place as an empty section, so the sheets around it do not shift.
    EXPECT_EQ(request.bodyHTML, section("<meta name=\"author\" content=\"Ann\"><p>Body</p>") + section("") +
                                    section(QString::fromUtf8("<p>caf\u00E9</p>")));
    // With no text to take a title from, the chapter falls back to the stored title.
    EXPECT_EQ(request.chapters()->at(1), (EpubChapter{"Gone", "", 0}));
    EXPECT_EQ(request.unreadableSheetTitles, QStringList{"Gone"});
}

// The body takes each sheet's text as the editor reads it, whatever the
// file's shape, and each span finds that text again.
TEST_F(ExportRequestTest, BodyHoldsEachFileAsTheEditorReadsIt)
{
    // Each row pairs a file's bytes with the text expected from them. The text is given as UTF-16,
    // so the expected side does not pass through the decoder under test. Falling back to the older
    // encoding applies to the whole file: in the row with both C3 A9 and a lone E9, the valid pair
    // also turns into two characters.
    const struct {
        const char* bytes;
        const char16_t* text;
    } cases[] = {
        {"<meta name=\"tarnwicket:id\" content=\"1\"><meta name=\"tarnwicket:title\" content=\"Caf\xC3\xA9\">"
         "<p>\xE2\x80\x9CSo\xE2\x80\x9D</p>",
         u"<p>\u201CSo\u201D</p>"},
        {"\xEF\xBB\xBF<meta name=\"tarnwicket:id\" content=\"1\"><p>A</p>", u"<p>A</p>"},
        {"<meta name=\"tarnwicket:id\" content=\"1\"><p>A</p><meta name=\"TARNWICKET:status\" content=\"x\"><p>B</p>",
         u"<p>A</p><p>B</p>"},
        {"<p>tarnwicket: a word</p>", u"<p>tarnwicket: a word</p>"},
        {"<meta name=\"tarnwicket:id\" content=\"1\"><p>caf\xC3\xA9 caf\xE9</p>", u"<p>caf\u00C3\u00A9 caf\u00E9</p>"},
        {"<p>\xF0\x9F\x93\x96</p>", u"<p>\U0001F4D6</p>"},
        {"", u""},
        // A byte order mark after the block is a character of the text.
        {"<meta name=\"tarnwicket:id\" content=\"1\">\xEF\xBB\xBF<p>A</p>", u"\uFEFF<p>A</p>"},
        // A meta element after the block, named with the Kelvin sign.
        {"<meta name=\"tarnwicket:id\" content=\"1\"><p>A</p><meta name=\"tarnwic\xE2\x84\xAA" "et:status\" "
         "content=\"x\"><p>B</p>",
         u"<p>A</p><p>B</p>"},
        // Not UTF-8 in the block alone: the whole file is in an older encoding.
        {"<meta name=\"tarnwicket:title\" content=\"Caf\xE9\"><p>caf\xC3\xA9</p>", u"<p>caf\u00C3\u00A9</p>"},
    };
    QList<BinderItem> items;
    QString expected;
    for (const auto& shape : cases) {
        // The title is the item's index, as items.size() is read before the append: the first
        // sheet is "0".
        items.append(BinderItem(library.sheetWithBytes(QString::number(items.size()), shape.bytes)));
        expected += section(QStringView(shape.text).toString());
    }
    const ProjectPtr project = library.project("P", items);
    const ExportRequest request = ExportRequest::forProject(*project);
    EXPECT_EQ(request.bodyHTML, expected);
    for (int i = 0; i < items.size(); ++i) {
        // The span covers the text inside the section wrapper and not the wrapper itself, so
        // slicing the body with it must give the bare text, even when that is empty.
        const TextSpan span = request.sheetSpans.value(items[i].sheet()->id());
        EXPECT_EQ(request.bodyHTML.sliced(span.start, span.length), QStringView(cases[i].text)) << i;
    }
    EXPECT_TRUE(request.unreadableSheetTitles.isEmpty());
}

// The body's buffer is laid out ahead from the sheets read so far: sheets
// far longer than those before them, empty, missing or in an older encoding
// come through whole, each where its span says, in a project and in a
// selection that names one long sheet twice.
TEST_F(ExportRequestTest, SheetsOfEveryLengthComeThroughWhole)
{
    // Each repeat is 17 bytes but 13 characters, since a curly quotation mark takes three bytes in
    // UTF-8. The file is therefore about 340,000 bytes for 260,000 characters, and byte length
    // cannot stand for text length.
    const QByteArray longProse = "<p>" + QByteArray("\xE2\x80\x9Clong\xE2\x80\x9D words ").repeated(20000) + "</p>";
    // In the older encoding each byte is one character, so here the two lengths are equal.
    const QByteArray longLegacy = "<p>" + QByteArray("caf\xE9 ").repeated(30000) + "</p>";
    // Many short files come before the long ones, so a size judged from the sheets read so far is
    // far too small when the first long one arrives.
    QList<QByteArray> files{"", "<p>a</p>"};
    for (int i = 0; i < 40; ++i)
        files.append("<p>short " + QByteArray::number(i) + "</p>");
    files += {longProse, "<p>b</p>", longLegacy, "<p>c</p>", longProse + longProse};

    // The missing sheet takes index 0 and is matched by the empty string in texts, which keeps the
    // two lists in step for the loops below.
    QList<BinderItem> items{BinderItem(library.missingSheet("Missing"))};
    QStringList texts{QString()};
    for (const QByteArray& bytes : files) {
        items.append(BinderItem(library.sheetWithBytes(QString::number(items.size()), bytes)));
        // The expected text is decoded here with Qt's own converters. Only longLegacy is not valid
        // UTF-8, so it alone is read as Latin-1.
        texts.append(bytes == longLegacy ? QString::fromLatin1(bytes) : QString::fromUtf8(bytes));
    }
    const ProjectPtr project = library.project("P", {BinderItem(library.group("G", items))});

    const ExportRequest request = ExportRequest::forProject(*project);
    QString expected = "<h1>G</h1>";
    for (const QString& text : texts)
        expected += section(text);
    EXPECT_EQ(request.bodyHTML, expected);
    for (int i = 0; i < items.size(); ++i) {
        const TextSpan span = request.sheetSpans.value(items[i].sheet()->id());
        EXPECT_EQ(request.bodyHTML.sliced(span.start, span.length), texts[i]) << i;
    }
    EXPECT_EQ(request.unreadableSheetTitles, QStringList{"Missing"});

    // Item 0 is the missing sheet, so file n is item n + 1. The files begin with two short ones
    // and the 40 numbered ones, which puts longProse at 42 and its item at 43; item 2 is
    // "<p>a</p>".
    const SheetPtr longSheet = items[43].sheet();
    const SheetPtr shortSheet = items[2].sheet();
    // A sheet named twice is exported twice, in the order given. Its id is the same both times, so
    // the test compares the body and looks up no span.
    const ExportRequest twice = ExportRequest::forSheets({{longSheet, project}, {shortSheet, project}, {longSheet, project}});
    EXPECT_EQ(twice.bodyHTML, section(texts[43]) + section(texts[2]) + section(texts[43]));
}

// A chapter is titled by its first paragraph as a reader will see it: a
// comment in it stays private, an annotated word is plain text.
TEST_F(ExportRequestTest, ChapterTitlesLeaveCommentsOut)
{
    // The last row leaves the comment's span open: the comment must end with its paragraph and
    // still stay out of the title.
    const struct {
        const char* text;
        const char* title;
    } cases[] = {
        {"<p>Sheet one <span data-comment>PRIVATENOTE</span></p><p>Rest</p>", "Sheet one"},
        {"<p><span data-type=\"comment\" class=\"comment\">note</span>Opening</p>", "Opening"},
        {"<p>An <span class=\"annotation\" data-note=\"n\">annotated</span> start</p>", "An annotated start"},
        {"<p>Left open <span data-comment>PRIVATENOTE</p><p>Rest</p>", "Left open"},
    };
    for (const auto& c : cases) {
        const SheetPtr first = library.sheet("Stored", QString::fromUtf8(c.text));
        // The second sheet is needed because a selection of one has no chapter list to look into.
        const SheetPtr second = library.sheet("Second", "<p>Second</p>");
        const ProjectPtr project = library.project("P", {BinderItem(first), BinderItem(second)});
        // The title is checked through the project and through a selection, since both build
        // chapters.
        EXPECT_EQ(ExportRequest::forProject(*project).chapters()->at(0).title, QString::fromUtf8(c.title)) << c.text;
        EXPECT_EQ(ExportRequest::forSheets({{first, project}, {second, project}}).chapters()->at(0).title,
                  QString::fromUtf8(c.title))
            << c.text;
    }
}

TEST_F(ExportRequestTest, AnUnreadableFileExportsEmptyAndIsReported)
{
    // The sheet starts without a file, which leaves its path free for the folder made below. That
    // path is built from the project's folder, so the project has to exist first.
    const SheetPtr folder = library.missingSheet("Folder");
    const SheetPtr fine = library.sheet("Fine", "ok");
    const ProjectPtr project = library.project("P", {BinderItem(folder), BinderItem(fine)});
    // A folder where the file should be cannot be read as one.
    QDir().mkpath(project->folderURL() + "/sheets/" + folder->fileName());

    const ExportRequest request = ExportRequest::forProject(*project);
    EXPECT_EQ(request.bodyHTML, section("") + section("ok"));
    EXPECT_EQ(request.unreadableSheetTitles, QStringList{"Folder"});
}

TEST_F(ExportRequestTest, TargetsResolveAgainstTheLibrary)
{
    const SheetPtr a = library.sheet("A", "a");
    const GroupPtr group = library.group("G", {BinderItem(a)});
    const SheetPtr b = library.sheet("B", "b");
    const ProjectPtr project = library.project("P", {BinderItem(group), BinderItem(b)});
    // Targets hold only ids, which are looked up in this workspace; the project must be appended
    // before any of them can resolve.
    const WorkspacePtr workspace = Workspace::create(library.root());
    workspace->appendProject(project);

    EXPECT_EQ(ExportRequest::forTarget(ExportTarget::project(project->id()), *workspace)->bodyHTML,
              "<h1>G</h1>" + section("a") + section("b"));
    EXPECT_EQ(ExportRequest::forTarget(ExportTarget::group(project->id(), group->id()), *workspace)->title, "G");
    // The ids are given as b, a but the text comes out as a, b: the sheets follow the binder. The
    // heading of G is absent, since sheets were asked for and not the group.
    EXPECT_EQ(ExportRequest::forTarget(ExportTarget::sheets({b->id(), a->id()}), *workspace)->bodyHTML,
              section("a") + section("b"));

    // An id that matches nothing gives no request at all, so callers must check the result before
    // reading it. The same holds for a group unknown to a known project and for a selection with
    // no known sheet.
    EXPECT_FALSE(ExportRequest::forTarget(ExportTarget::project(QUuid::createUuid()), *workspace));
    EXPECT_FALSE(ExportRequest::forTarget(ExportTarget::group(project->id(), QUuid::createUuid()), *workspace));
    EXPECT_FALSE(ExportRequest::forTarget(ExportTarget::sheets({QUuid::createUuid()}), *workspace));
}

}  // namespace
