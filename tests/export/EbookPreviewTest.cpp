/*
 * Checks how a target of project, group and sheet ids turns into a book, how a book turns into one
 * HTML document, and how the reader page embeds that document. The fixture tests build sheets,
 * groups and projects in a library, put the projects into a workspace and then ask makeBook for
 * books by id. The document and page tests write their Book values by hand and need no library.
 * The page tests read the document back out of the srcdoc attribute and compare it with
 * bookDocument, so the two stages are held to the same output.
 */
#include "EbookPreview.h"

#include "ExportLibraryFixture.h"
#include "TestFiles.h"
#include "Workspace.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class EbookPreviewTest : public ::testing::Test {
protected:
    // The projects go in as listed, and that order counts: books of sheets from several projects
    // follow the workspace, not the list of ids.
    WorkspacePtr workspaceOf(const QList<ProjectPtr>& projects)
    {
        WorkspacePtr workspace = Workspace::create(library.root());
        for (const ProjectPtr& project : projects)
            workspace->appendProject(project);
        return workspace;
    }

    // Puts the nesting level before each title, so "1:One" is a chapter called One inside a part.
    // One list comparison then covers order, depth and titles together.
    static QStringList titles(const EbookPreview::Book& book)
    {
        QStringList titles;
        for (const EpubChapter& chapter : book.chapters)
            titles.append(u"%1:%2"_s.arg(chapter.level).arg(chapter.title));
        return titles;
    }

    ExportLibraryFixture library;
};

// The attribute value of srcdoc as the browser reads it back.
QString srcdocOf(const QString& page)
{
    // The capture ends at the first bare quote, so it holds the whole document only if the page
    // writes quotes inside it as &quot;. Without a match the value is empty and the comparisons
    // with bookDocument fail.
    static const QRegularExpression srcdoc(u"srcdoc=\"([^\"]*)\""_s);
    QString value = srcdoc.match(page).captured(1);
    value.replace(u"&quot;"_s, u"\""_s);
    // The ampersand has to come last. Text that reads &quot; in the document stands as &amp;quot;
    // in the page; undoing &amp; first would make it &quot; and the other step would then turn it
    // into a bare quote.
    value.replace(u"&amp;"_s, u"&"_s);
    return value;
}

}  // namespace

TEST_F(EbookPreviewTest, NoBookWhenTheProjectGroupOrEverySheetIsGone)
{
    const SheetPtr sheet = library.sheet(u"A"_s, u"<p>a</p>"_s);
    const ProjectPtr project = library.project(u"Novel"_s, {BinderItem(sheet)});
    const WorkspacePtr workspace = workspaceOf({project});

    // A target is a project id, an optional group id and an optional list of sheet ids. Here the
    // project itself is unknown; the next two lines keep a known project and make the group, then
    // the only listed sheet, unknown.
    EXPECT_FALSE(EbookPreview::makeBook({QUuid::createUuid(), std::nullopt, std::nullopt}, *workspace));
    EXPECT_FALSE(EbookPreview::makeBook({project->id(), QUuid::createUuid(), std::nullopt}, *workspace));
    EXPECT_FALSE(EbookPreview::makeBook({project->id(), std::nullopt, QList<QUuid>{QUuid::createUuid()}}, *workspace));
    // An empty list is not the same as no list: std::nullopt asks for the whole project, while an
    // empty list picks no sheet and so gives no book.
    EXPECT_FALSE(EbookPreview::makeBook({project->id(), std::nullopt, QList<QUuid>{}}, *workspace));
    // A deleted project takes its sheets' book with it, even when they are listed.
    EXPECT_FALSE(EbookPreview::makeBook({QUuid::createUuid(), std::nullopt, QList<QUuid>{sheet->id()}}, *workspace));
}

// A single listed sheet gives the book its chapter title, taken from the sheet's first text and
// not from the stored title. With several sheets the book takes the target project's name.
TEST_F(EbookPreviewTest, SheetBooksAreTitledByTheirOneChapterOrByTheProject)
{
    const SheetPtr opening = library.sheet(u"Stored Title"_s, u"<p>The Long Night Begins</p><p>Text.</p>"_s);
    // With no text in its paragraph, this sheet falls back to its stored title.
    const SheetPtr blank = library.sheet(u"Blank Sheet"_s, u"<p></p>"_s);
    // One word of 60 letters has no space to break at, so the title is expected to be cut at
    // exactly 50 characters.
    const SheetPtr wordy = library.sheet(u"Wordy"_s, u"<p>"_s + QString(60, u'x') + u"</p>"_s);
    const ProjectPtr novel = library.project(u"Novel"_s, {BinderItem(opening), BinderItem(blank), BinderItem(wordy)});
    const SheetPtr elsewhere = library.sheet(u"Elsewhere"_s, u"<p>Other Project</p>"_s);
    const ProjectPtr other = library.project(u"Other"_s, {BinderItem(elsewhere)});
    const WorkspacePtr workspace = workspaceOf({novel, other});

    const auto one = EbookPreview::makeBook({novel->id(), std::nullopt, QList<QUuid>{opening->id()}}, *workspace);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->title, u"The Long Night Begins"_s);
    EXPECT_EQ(one->chapters.size(), 1);
    // The paragraph that supplies the title stays in the body as well; it is copied, not moved.
    EXPECT_EQ(one->chapters.first().bodyHTML, u"<p>The Long Night Begins</p><p>Text.</p>"_s);

    EXPECT_EQ(EbookPreview::makeBook({novel->id(), std::nullopt, QList<QUuid>{blank->id()}}, *workspace)->title,
              u"Blank Sheet"_s);
    EXPECT_EQ(EbookPreview::makeBook({novel->id(), std::nullopt, QList<QUuid>{wordy->id()}}, *workspace)->title,
              QString(50, u'x'));

    // In library and binder order, whatever the list's order; the target's
    // project names the book even when the sheets lie elsewhere.
    const auto several = EbookPreview::makeBook(
        {novel->id(), std::nullopt, QList<QUuid>{elsewhere->id(), blank->id(), QUuid::createUuid()}}, *workspace);
    // Of the three ids one belongs to no sheet and is passed over, which leaves two chapters. The
    // list names Elsewhere first, yet Blank Sheet comes first because Novel was added to the
    // workspace before Other.
    ASSERT_TRUE(several);
    EXPECT_EQ(several->title, u"Novel"_s);
    EXPECT_EQ(titles(*several), (QStringList{u"0:Blank Sheet"_s, u"0:Other Project"_s}));
    // Both sheets belong to Novel, but the target names Other, and the target decides the title.
    const auto fromOther =
        EbookPreview::makeBook({other->id(), std::nullopt, QList<QUuid>{opening->id(), blank->id()}}, *workspace);
    EXPECT_EQ(fromOther->title, u"Other"_s);
}

TEST_F(EbookPreviewTest, ReferenceSheetsOnlyWhenListed)
{
    const SheetPtr chapter = library.sheet(u"One"_s, u"<p>One</p>"_s);
    // The last argument marks the sheet as reference. Books of a whole project or a group leave it
    // out; naming its id in the list brings it in.
    const SheetPtr research = library.sheet(u"Research"_s, u"<p>Notes</p>"_s, true);
    const SheetPtr deep = library.sheet(u"Deep"_s, u"<p>Deep</p>"_s);
    const GroupPtr inner = library.group(u"Inner"_s, {BinderItem(deep)});
    // Three depths in one tree: Part is level 0, its sheet One and the group Inner are level 1,
    // and Deep inside Inner is level 2.
    const GroupPtr part = library.group(u"Part"_s, {BinderItem(chapter), BinderItem(research), BinderItem(inner)});
    const GroupPtr onlyReference = library.group(u"Background"_s, {BinderItem(library.sheet(u"R"_s, u"r"_s, true))});
    const ProjectPtr novel = library.project(u"Novel"_s, {BinderItem(part), BinderItem(onlyReference)});
    const WorkspacePtr workspace = workspaceOf({novel});

    const auto whole = EbookPreview::makeBook({novel->id(), std::nullopt, std::nullopt}, *workspace);
    EXPECT_EQ(whole->title, u"Novel"_s);
    // A group of reference sheets gives its part chapter, as it gives its heading elsewhere.
    EXPECT_EQ(titles(*whole), (QStringList{u"0:Part"_s, u"1:One"_s, u"1:Inner"_s, u"2:Deep"_s, u"0:Background"_s}));
    // A part chapter carries only its title. The empty body is what bookDocument later turns into
    // a heading section.
    EXPECT_TRUE(whole->chapters.first().bodyHTML.isEmpty());

    // A book of one group starts with that group's own part chapter, so the levels below it are
    // the same as in the book of the whole project.
    const auto group = EbookPreview::makeBook({novel->id(), part->id(), std::nullopt}, *workspace);
    EXPECT_EQ(group->title, u"Part"_s);
    EXPECT_EQ(titles(*group), (QStringList{u"0:Part"_s, u"1:One"_s, u"1:Inner"_s, u"2:Deep"_s}));

    const auto listed =
        EbookPreview::makeBook({novel->id(), std::nullopt, QList<QUuid>{research->id()}}, *workspace);
    // The chapter is called Notes after the sheet's text, not Research after its stored title.
    EXPECT_EQ(titles(*listed), QStringList{u"0:Notes"_s});

    // A group with nothing to show still gives its part chapter.
    const auto background = EbookPreview::makeBook({novel->id(), onlyReference->id(), std::nullopt}, *workspace);
    EXPECT_EQ(titles(*background), QStringList{u"0:Background"_s});

    // A new identity for every book built.
    EXPECT_NE(whole->id, EbookPreview::makeBook({novel->id(), std::nullopt, std::nullopt}, *workspace)->id);
}

TEST_F(EbookPreviewTest, EmptyGroupsAndReferenceOnlyProjects)
{
    const GroupPtr empty = library.group(u"Empty"_s);
    const ProjectPtr novel = library.project(u"Novel"_s, {BinderItem(empty)});
    const ProjectPtr notes = library.project(u"Notes"_s, {BinderItem(library.sheet(u"R"_s, u"<p>r</p>"_s, true))});
    const WorkspacePtr workspace = workspaceOf({novel, notes});

    const auto group = EbookPreview::makeBook({novel->id(), empty->id(), std::nullopt}, *workspace);
    ASSERT_TRUE(group);
    // The chapter fields are title, HTML and level: an empty group is a title with a null body at
    // level 0.
    EXPECT_EQ(group->chapters, (QList<EpubChapter>{{u"Empty"_s, QString(), 0}}));

    const auto reference = EbookPreview::makeBook({notes->id(), std::nullopt, std::nullopt}, *workspace);
    ASSERT_TRUE(reference);
    EXPECT_EQ(reference->title, u"Notes"_s);
    // A project with only reference sheets still gives a book, just one without chapters. The
    // project's name is the book's title and never a chapter, unlike a group's.
    EXPECT_TRUE(reference->chapters.isEmpty());
    // An empty group at the top shows its title as well.
    EXPECT_EQ(EbookPreview::makeBook({novel->id(), std::nullopt, std::nullopt}, *workspace)->chapters,
              (QList<EpubChapter>{{u"Empty"_s, QString(), 0}}));
}

TEST_F(EbookPreviewTest, SheetsInOlderEncodingsReadAsTheEditorShowsThem)
{
    // The byte E9 followed by a space is not valid UTF-8, so it reads as é only if the loader
    // falls back to an older single-byte encoding. The space also ends the hex escape in the
    // literal.
    const SheetPtr old = library.sheetWithBytes(u"Old"_s, "<p>Caf\xe9 au lait</p>");
    const SheetPtr missing = library.missingSheet(u"Missing"_s);
    const ProjectPtr novel = library.project(u"Novel"_s, {BinderItem(old), BinderItem(missing)});
    const WorkspacePtr workspace = workspaceOf({novel});

    const auto book = EbookPreview::makeBook({novel->id(), std::nullopt, std::nullopt}, *workspace);
    ASSERT_EQ(book->chapters.size(), 2);
    EXPECT_EQ(book->chapters[0].bodyHTML, u"<p>Café au lait</p>"_s);
    EXPECT_EQ(book->chapters[0].title, u"Café au lait"_s);
    // This sheet keeps its place in the book, with its stored title and an empty body, instead of
    // being dropped or failing the whole book.
    EXPECT_EQ(book->chapters[1], (EpubChapter{u"Missing"_s, QString(), 0}));
}

TEST(EbookPreviewDocumentTest, GoldenBookDocumentOfEveryTheme)
{
    // The chapters cover a part without a body, a sheet with a meta element, two kinds of comment
    // span and an image, and a plain sheet with an escaped ampersand.
    const EbookPreview::Book book{
        QUuid::createUuid(), u"Tales"_s,
        {{u"Fish & Chips"_s, QString(), 0},
         {u"Harbour"_s,
          u"<meta name=\"tarnwicket:id\" content=\"x\"><h2>Harbour</h2><p>Boats <span data-type=\"comment\" "
          "data-note=\"fix\">sway</span> and <span class=\"annotation\" data-note=\"n\">creak</span>.</p>"
          "<p><img src=\"data:image/png;base64,AAAA\"></p>"_s,
          1},
         {u"Nets"_s, u"<p>Nets &amp; knots</p>"_s, 1}}};
    for (EpubTheme theme : EpubThemes::all()) {
        const QString name = u"export/golden/ebook-book-"_s + EpubThemes::rawValue(theme) + u".html"_s;
        const QString document = EbookPreview::bookDocument(book, theme);
        // With the variable set, the golden file is rewritten in the source tree before the
        // comparison below reads it, so that run compares against the new text.
        if (qEnvironmentVariableIsSet("TW_UPDATE_GOLDEN"))
            TestFiles::write(TestFiles::sourcePath(name), document.toUtf8());
        EXPECT_EQ(document, QString::fromUtf8(TestFiles::read(TestFiles::sourcePath(name)))) << name.toStdString();
        // The comparison is byte for byte, so a golden file must not end in a line break either,
        // such as one an editor adds on saving.
        EXPECT_FALSE(document.endsWith(u'\n'));
        EXPECT_TRUE(document.contains(u"<style id=\"theme\">"_s + EpubThemes::stylesheet(theme) + u"</style>"_s));
        // The section after the part opens directly with the h2, which shows that the meta element
        // standing before it in the chapter's HTML was taken out.
        EXPECT_TRUE(document.contains(
            u"<body><section class=\"part\"><h1 class=\"part\">Fish &amp; Chips</h1></section><section><h2>"_s));
    }
    EXPECT_TRUE(EbookPreview::bookDocument({QUuid(), u"T"_s, {}}, EpubTheme::serif).endsWith(u"<body></body></html>"_s));
}

TEST(EbookPreviewPageTest, FillsEveryPlaceholderOnce)
{
    const QString page = EbookPreview::readerPageTemplate();
    // A placeholder missing from the template would leave a value out of the page, and a second
    // copy would put it in twice.
    for (const char* placeholder : {"__TITLE__", "__DEVICE__", "__TEXT__", "__BOOK__"})
        EXPECT_EQ(page.count(QLatin1String(placeholder)), 1) << placeholder;
    EXPECT_TRUE(page.startsWith(u"<!DOCTYPE html>"_s));
    EXPECT_TRUE(page.trimmed().endsWith(u"</script>\n</body></html>"_s));

    // The title needs escaping as text, and the body holds both quotes and an ampersand, the two
    // characters that srcdocOf has to undo.
    const EbookPreview::Book book{QUuid::createUuid(), u"Fish & <Chips>"_s,
                                  {{u"One"_s, u"<p class=\"said\">\"Hello,\" she said &amp; left.</p>"_s, 0}}};
    const QString filled = EbookPreview::readerPage(book, EpubTheme::sans, PreviewDevice::ereader, 130);
    EXPECT_TRUE(filled.contains(u"<div id=\"header\">Fish &amp; &lt;Chips&gt;</div>"_s));
    EXPECT_TRUE(filled.contains(u"var deviceName = 'ereader';"_s));
    EXPECT_TRUE(filled.contains(u"var textSize = 130;"_s));
    EXPECT_EQ(srcdocOf(filled), EbookPreview::bookDocument(book, EpubTheme::sans));
    // Neither the title nor the chapter contains this token, so finding it would mean the
    // template's own placeholder was left unfilled.
    EXPECT_FALSE(filled.contains(u"__"_s + u"BOOK__"_s));
}

TEST(EbookPreviewPageTest, TextPutInIsNeverReadAgainAsAPlaceholder)
{
    // A title naming the book's placeholder, and a chapter naming the others.
    const EbookPreview::Book book{QUuid::createUuid(), u"__BOOK__ and __TEXT__"_s,
                                  {{u"One"_s, u"<p>__TITLE__ <em>__DEVICE__</em></p>"_s, 0}}};
    const QString filled = EbookPreview::readerPage(book, EpubTheme::serif, PreviewDevice::iphone, 100);
    EXPECT_TRUE(filled.contains(u"<div id=\"header\">__BOOK__ and __TEXT__</div>"_s));
    // The chapter's tags are searched for as they are, since inside srcdoc only ampersands and
    // quotes are escaped and angle brackets stay.
    EXPECT_EQ(filled.count(u"<p>__TITLE__ <em>__DEVICE__</em></p>"_s), 1);
    EXPECT_EQ(filled.count(u"srcdoc="_s), 1);
    EXPECT_EQ(srcdocOf(filled), EbookPreview::bookDocument(book, EpubTheme::serif));
}
