/*
 * Builds Word packages from small manuscripts and checks them at four depths: single XML
 * fragments, the parts of the unpacked zip, golden copies of those parts, and the pages
 * LibreOffice lays out. Most tests go from documentOf through ManuscriptDocx to strings or an
 * unpacked package. Where dates are compared, a manual clock is put in place before packaging,
 * because the package carries the time it was made.
 */
#include "Clock.h"
#include "ExternalTool.h"
#include "ManuscriptDocx.h"
#include "TestFiles.h"
#include "ZipReader.h"

#include <QDir>
#include <QDomDocument>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;
using ManuscriptLayout::BodyBlock;

namespace {

// Serves both as the expected order inside the zip and as the list of names the other tests walk,
// so a part added to the package belongs here too.
const QStringList partOrder{
    u"[Content_Types].xml"_s, u"_rels/.rels"_s,         u"word/document.xml"_s, u"word/styles.xml"_s,
    u"word/settings.xml"_s,   u"word/_rels/document.xml.rels"_s, u"word/header1.xml"_s, u"word/header2.xml"_s,
    u"docProps/core.xml"_s,   u"docProps/app.xml"_s,
};

struct Package {
    QStringList order;
    QHash<QString, QString> parts;
};

// The reader keys entries by name, which loses their order in the file; it is recovered by sorting
// on each entry's offset. Bytes that are no zip give an empty package, and the callers' checks
// then fail.
Package unpack(const QByteArray& bytes)
{
    Package package;
    const std::optional<ZipReader> zip = ZipReader::fromData(bytes);
    if (!zip)
        return package;
    QList<std::pair<qint64, QString>> byOffset;
    for (auto it = zip->entries().cbegin(); it != zip->entries().cend(); ++it) {
        byOffset.append({it.value().localHeaderOffset, it.key()});
        // Method 0 means stored, not compressed.
        EXPECT_EQ(it.value().method, 0) << it.key().toStdString();
        package.parts.insert(it.key(), QString::fromUtf8(zip->data(it.key()).value_or(QByteArray())));
    }
    // Pairs compare by their first member, so this sorts by offset.
    std::sort(byOffset.begin(), byOffset.end());
    for (const auto& entry : byOffset)
        package.order.append(entry.second);
    return package;
}

bool parsesAsXml(const QString& xml)
{
    QDomDocument document;
    return bool(document.setContent(xml));
}

ManuscriptRuns plain(const QString& text)
{
    return {ManuscriptRun::plain(text)};
}

// The ampersand in the title shows whether each place that prints it escapes it, and the 3000
// words come back as "about 3,000 words" on the first page.
ManuscriptDocument documentOf(ManuscriptSettings::Kind kind, const QList<BodyBlock>& body, int words = 3000)
{
    ManuscriptSettings settings;
    settings.kind = kind;
    ManuscriptContact contact;
    contact.legalName = u"Ann Lee"_s;
    contact.address = u"1 Road\nTown"_s;
    contact.email = u"ann@example.com"_s;
    return ManuscriptDocument::build(body, words, u"Fish & Chips"_s, contact, settings);
}

// The chapter is the first block, so a caller that wants paragraphs alone can drop it with mid(1).
QList<BodyBlock> threePages()
{
    QList<BodyBlock> body{BodyBlock::chapter(plain(u"One"_s))};
    for (int i = 0; i < 40; ++i)
        body.append(BodyBlock::paragraph(plain(u"Paragraph %1 has a few words that fill the line."_s.arg(i))));
    return body;
}

TEST(ManuscriptDocxTest, TenStoredPartsInOrder)
{
    // The 900 milliseconds must vanish: the expected stamp ends in 08Z, cut and not rounded up to
    // 09Z.
    const ManualClock clock(QDateTime(QDate(2024, 3, 5), QTime(6, 7, 8, 900), Qt::UTC));
    // Declared after the clock it refers to, so it is destroyed first and the clock outlives its
    // use.
    const ScopedClock scoped(clock);
    const Package package = unpack(ManuscriptDocx::package(documentOf(ManuscriptSettings::Kind::story, {}), true));
    EXPECT_EQ(package.order, partOrder);
    for (const QString& name : partOrder) {
        // The "<" after the line break makes sure the root element follows the declaration at
        // once.
        EXPECT_TRUE(package.parts[name].startsWith(u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<"_s))
            << name.toStdString();
        EXPECT_TRUE(parsesAsXml(package.parts[name])) << name.toStdString();
    }
    EXPECT_TRUE(package.parts[u"docProps/app.xml"_s].contains(u"<Application>Tarnwicket</Application>"_s));
    const QString core = package.parts[u"docProps/core.xml"_s];
    EXPECT_TRUE(core.contains(u"<dc:title>Fish &amp; Chips</dc:title><dc:creator>Ann Lee</dc:creator>"_s));
    EXPECT_TRUE(core.contains(u"<dcterms:created xsi:type=\"dcterms:W3CDTF\">2024-03-05T06:07:08Z</dcterms:created>"
                              "<dcterms:modified xsi:type=\"dcterms:W3CDTF\">2024-03-05T06:07:08Z</dcterms:modified>"_s));
}

TEST(ManuscriptDocxTest, StoryAndNovelSections)
{
    // The flag chooses the paper: true gives Letter and false, used for the novel below, gives A4.
    // Sizes are in twentieths of a point, 1440 to the inch, so 8.5 by 11 inches is 12240 by 15840.
    const QString story = ManuscriptDocx::documentXML(documentOf(ManuscriptSettings::Kind::story, threePages()), true);
    EXPECT_EQ(story.count(u"<w:sectPr>"_s), 1);
    EXPECT_TRUE(story.endsWith(
        u"<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rIdHeader\"/><w:headerReference w:type=\"first\" "
        "r:id=\"rIdHeaderFirst\"/><w:pgSz w:w=\"12240\" w:h=\"15840\"/><w:pgMar w:top=\"1440\" w:right=\"1440\" "
        "w:bottom=\"1440\" w:left=\"1440\" w:header=\"720\" w:footer=\"720\" w:gutter=\"0\"/><w:titlePg/></w:sectPr>"
        "</w:body></w:document>"_s));
    // The tab stop sits at the right edge of the text: 12240 less two margins of 1440 is 9360.
    EXPECT_TRUE(story.contains(u"<w:tab w:val=\"right\" w:pos=\"9360\"/>"_s));

    const QString novel = ManuscriptDocx::documentXML(documentOf(ManuscriptSettings::Kind::novel, threePages()), false);
    // A novel has a first section without headers and a second one that carries the header and
    // starts its page numbers at 1, so the count does not include the pages in front.
    EXPECT_EQ(novel.count(u"<w:sectPr>"_s), 2);
    EXPECT_EQ(novel.count(u"<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar"_s), 1);  // geometry only
    EXPECT_TRUE(novel.contains(u"<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rIdHeader\"/><w:pgSz"_s));
    EXPECT_TRUE(novel.contains(u"<w:pgNumType w:start=\"1\"/></w:sectPr></w:body>"_s));
    // The same sum for A4: 11906 less 2880 is 9026.
    EXPECT_TRUE(novel.contains(u"<w:tab w:val=\"right\" w:pos=\"9026\"/>"_s));
}

TEST(ManuscriptDocxTest, RunsBreaksAndEscaping)
{
    // With this setting italics are written as underlining, in place of the italic elements and
    // not beside them.
    ManuscriptSettings underline;
    underline.underlineItalics = true;
    ManuscriptRun italic = ManuscriptRun::plain(u"x"_s);
    italic.italic = true;
    EXPECT_EQ(ManuscriptDocx::runXML(italic, underline),
              u"<w:r><w:rPr><w:u w:val=\"single\"/></w:rPr><w:t xml:space=\"preserve\">x</w:t></w:r>"_s);
    EXPECT_EQ(ManuscriptDocx::runXML(italic, {}),
              u"<w:r><w:rPr><w:i/><w:iCs/></w:rPr><w:t xml:space=\"preserve\">x</w:t></w:r>"_s);
    // Bold must come before the underline, as the schema for run properties fixes the order of its
    // elements.
    italic.bold = true;
    EXPECT_TRUE(ManuscriptDocx::runXML(italic, underline).startsWith(u"<w:r><w:rPr><w:b/><w:bCs/><w:u w:val=\"single\"/>"_s));
    // A line break is an element of its own, with no text element around it.
    EXPECT_EQ(ManuscriptDocx::runXML(ManuscriptRun::plain(u"\n"_s), {}), u"<w:r><w:br/></w:r>"_s);
    // An empty run writes nothing, so it leaves no hollow element behind.
    EXPECT_EQ(ManuscriptDocx::runXML(ManuscriptRun::plain({}), {}), QString());
    // A tab splits the text in two inside one run, so both halves keep the same formatting.
    EXPECT_EQ(ManuscriptDocx::runXML(ManuscriptRun::plain(u"a\tb"_s), {}),
              u"<w:r><w:t xml:space=\"preserve\">a</w:t><w:tab/><w:t xml:space=\"preserve\">b</w:t></w:r>"_s);

    // The form feed and the null character are not allowed in XML 1.0, even as references, so they
    // are dropped. The literal knows its length, which lets the null reach escape without ending
    // the string.
    EXPECT_EQ(ManuscriptDocx::escape(u"a\u000Cb\u0000c & <d> \"e\" 'f'"_s), u"abc &amp; &lt;d&gt; &quot;e&quot; 'f'"_s);
    // U+FFFE and U+FFFF are barred from XML as well.
    QString unpaired = u"x\uFFFEy\uFFFFz"_s;
    // Half of a surrogate pair, added as a QChar because a string literal cannot name one. The "w"
    // after it keeps it unpaired, while the emoji that follows is a full pair and must survive.
    unpaired += QChar(0xD800);
    unpaired += u"w\U0001F600"_s;
    EXPECT_EQ(ManuscriptDocx::escape(unpaired), u"xyzw\U0001F600"_s);

    using K = ManuscriptBlock::Kind;
    ManuscriptDocument document = documentOf(ManuscriptSettings::Kind::novel, {});
    // The built blocks are replaced to place page breaks in three spots: before a blank, before a
    // section break and at the very end.
    document.blocks = {ManuscriptBlock::of(K::pageBreak)};
    for (int i = 0; i < 7; ++i)
        document.blocks.append(ManuscriptBlock::of(K::blank));
    document.blocks += {ManuscriptBlock::heading(plain(u"H"_s)), ManuscriptBlock::of(K::pageBreak),
                        ManuscriptBlock::of(K::section), ManuscriptBlock::of(K::scene), ManuscriptBlock::of(K::pageBreak)};
    // With no scene mark the scene still gives a paragraph in its own style, only empty.
    document.settings.sceneBreak.clear();
    const QString body = ManuscriptDocx::bodyXML(document, true);
    // Only the first break is written, as a property of the blank paragraph after it. The one
    // before the section adds nothing, and neither does the last, which has no paragraph to carry
    // it.
    EXPECT_EQ(body.count(u"<w:pageBreakBefore/>"_s), 1);
    EXPECT_TRUE(body.startsWith(u"<w:p><w:pPr><w:pStyle w:val=\"NoIndent\"/><w:pageBreakBefore/></w:pPr></w:p>"_s));
    EXPECT_TRUE(body.endsWith(u"<w:p><w:pPr><w:pStyle w:val=\"SceneBreak\"/></w:pPr></w:p>"_s));

    // Whatever the text holds, every part is well-formed.
    ManuscriptDocument hostile = documentOf(ManuscriptSettings::Kind::story, {BodyBlock::paragraph(plain(unpaired))});
    // Title, author and header text are set after the build, so the raw characters reach the
    // header and the document properties as well as the body.
    hostile.title = unpaired;
    hostile.author = unpaired;
    hostile.headerText = unpaired;
    const Package package = unpack(ManuscriptDocx::package(hostile, true));
    for (const QString& name : partOrder)
        EXPECT_TRUE(parsesAsXml(package.parts[name])) << name.toStdString();
}

TEST(ManuscriptDocxTest, StylesAndHeader)
{
    ManuscriptSettings times;
    times.font = ManuscriptSettings::Font::times;
    EXPECT_TRUE(ManuscriptDocx::stylesXML(times).contains(
        u"<w:rFonts w:ascii=\"Times New Roman\" w:hAnsi=\"Times New Roman\" w:eastAsia=\"Times New Roman\" "
        "w:cs=\"Times New Roman\"/>"_s));
    // Word drops spaces at the ends of a text unless they are marked as preserved, and this header
    // begins and ends with one.
    EXPECT_TRUE(ManuscriptDocx::headerXML(u" / "_s).contains(u"<w:r><w:t xml:space=\"preserve\"> / </w:t></w:r>"_s));
    // Heading level 2 is bold and level 1 is not.
    EXPECT_EQ(ManuscriptDocx::headingStyleXML(2).count(u"<w:b/><w:bCs/>"_s), 1);
    EXPECT_EQ(ManuscriptDocx::headingStyleXML(1).count(u"<w:b/>"_s), 0);
}

TEST(ManuscriptDocxTest, GoldenParts)
{
    // A fixed time keeps the dates in docProps/core.xml equal to the golden copy on every run.
    const ManualClock clock(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5), Qt::UTC));
    const ScopedClock scoped(clock);
    QList<BodyBlock> body{BodyBlock::chapter(plain(u"One"_s)), BodyBlock::paragraph(plain(u"Text."_s)),
                          BodyBlock::scene(), BodyBlock::paragraph(plain(u"More."_s), true)};
    const Package package = unpack(ManuscriptDocx::package(documentOf(ManuscriptSettings::Kind::novel, body), true));
    for (const QString& name : partOrder) {
        QString file = name;
        // Golden files lie in one folder, so slashes become underscores: "word/styles.xml" is kept
        // as "word_styles.xml".
        file.replace(u'/', u'_');
        const QString golden = TestFiles::sourcePath(u"export/golden/manuscript_docx/"_s + file);
        // With the variable set, the golden file is rewritten before it is read back, so the
        // comparison then passes whatever the output was. Look through the changed files before
        // keeping them.
        if (qEnvironmentVariableIsSet("TW_UPDATE_GOLDEN"))
            TestFiles::write(golden, package.parts[name].toUtf8());
        EXPECT_EQ(package.parts[name], QString::fromUtf8(TestFiles::read(golden))) << name.toStdString();
    }
}

// LibreOffice reads the package as Word would and lays it out.
TEST(ManuscriptDocxTest, LibreOfficeLaysTheManuscriptOut)
{
    // One tool that is not installed ends the test here, as a failure or as a skip depending on
    // the setup. Both macros return from the test, so nothing below runs without all four tools.
    for (const char* tool : {"soffice", "pdftotext", "pdfinfo", "xmllint"}) {
        if (!ExternalTool::available(QString::fromLatin1(tool))) {
            if (ExternalTool::missingIsFailure())
                FAIL() << tool << " is not installed";
            GTEST_SKIP() << tool << " is not installed";
        }
    }
    QTemporaryDir folder;
    const QDir dir(folder.path());
    const QString story = dir.filePath(u"story.docx"_s);
    const QString novel = dir.filePath(u"novel.docx"_s);
    // The chapter block is dropped, leaving a story of plain paragraphs.
    const ManuscriptDocument storyDocument = documentOf(ManuscriptSettings::Kind::story, threePages().mid(1));
    TestFiles::write(story, ManuscriptDocx::package(storyDocument, true));
    TestFiles::write(novel, ManuscriptDocx::package(documentOf(ManuscriptSettings::Kind::novel, threePages()), true));

    // Every part passes xmllint.
    const Package package = unpack(ManuscriptDocx::package(storyDocument, true));
    for (const QString& name : partOrder) {
        // The "-" makes xmllint read the part from standard input.
        const ExternalTool::Output lint =
            ExternalTool::run(u"xmllint"_s, {u"--noout"_s, u"-"_s}, package.parts[name].toUtf8());
        EXPECT_TRUE(lint.ok()) << name.toStdString() << lint.err.toStdString();
    }

    // A profile inside the temporary folder keeps this run apart from the user's own LibreOffice,
    // whose settings or open windows could otherwise get in the way. The PDFs take the names of
    // their sources, which the loop below relies on.
    const ExternalTool::Output converted = ExternalTool::run(
        u"soffice"_s, {u"-env:UserInstallation=file://"_s + dir.filePath(u"profile"_s), u"--headless"_s,
                       u"--convert-to"_s, u"pdf"_s, u"--outdir"_s, folder.path(), story, novel});
    ASSERT_TRUE(converted.ok()) << converted.err.toStdString();
    // Page 2 is number 2 in the story but number 1 in the novel, whose count restarts after its
    // title page.
    for (const auto& [name, lastNumber] : {std::pair{u"story"_s, u"2"_s}, std::pair{u"novel"_s, u"1"_s}}) {
        SCOPED_TRACE(name.toStdString());
        const QString pdf = dir.filePath(name + u".pdf"_s);
        const QString info = QString::fromUtf8(ExternalTool::run(u"pdfinfo"_s, {pdf}).out);
        EXPECT_TRUE(info.contains(QRegularExpression(u"Title:\\s+Fish & Chips"_s))) << info.toStdString();
        EXPECT_TRUE(info.contains(QRegularExpression(u"Author:\\s+Ann Lee"_s))) << info.toStdString();
        const QString first = QString::fromUtf8(
            ExternalTool::run(u"pdftotext"_s, {u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, u"-layout"_s, pdf, u"-"_s}).out);
        EXPECT_TRUE(first.contains(u"Ann Lee"_s));
        EXPECT_TRUE(first.contains(u"about 3,000 words"_s));
        // The first page must not show the running header.
        EXPECT_FALSE(first.contains(u"LEE / FISH"_s));

        // Page 2's header: its last word is the page number, its right edge
        // at the 1 in margin of a Letter page.
        const QString bbox = QString::fromUtf8(
            ExternalTool::run(u"pdftotext"_s, {u"-f"_s, u"2"_s, u"-l"_s, u"2"_s, u"-bbox"_s, pdf, u"-"_s}).out);
        // The captures are left, top, right and bottom edge in points, then the word itself.
        static const QRegularExpression word(
            uR"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"_s);
        QList<QRegularExpressionMatch> header;
        for (auto it = word.globalMatch(bbox); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            // The first word listed sets the line, and words whose top lies within one point of it
            // belong to the same header.
            if (header.isEmpty() || std::abs(m.captured(2).toDouble() - header.first().captured(2).toDouble()) < 1)
                header.append(m);
        }
        ASSERT_FALSE(header.isEmpty());
        QStringList headerWords;
        for (const auto& m : header)
            headerWords.append(m.captured(5));
        // The tool writes its boxes as HTML, so the ampersand arrives as "&amp;" and the expected
        // text is changed to match: "Lee / FISH &amp; CHIPS / 2" for the story.
        EXPECT_EQ(headerWords.join(u' '), u"Lee / FISH & CHIPS / "_s.replace(u"&"_s, u"&amp;"_s) + lastNumber)
            << headerWords.join(u' ').toStdString();
        // Letter is 612 points wide, and one inch of margin is 72, so the page number must end at
        // 540.
        EXPECT_NEAR(header.last().captured(3).toDouble(), 540.0, 2.0);
    }
}

}  // namespace
