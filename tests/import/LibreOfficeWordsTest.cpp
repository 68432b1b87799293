// Word and OpenDocument files in the shapes their writers give them, read by
// the importer and by LibreOffice: the same words in the same order. Where
// a word is set in a symbol font, LibreOffice's text keeps the font's own
// codes ("a" for the alpha the Symbol font draws); the sheet holds the
// character the font draws there, as the reader of the file sees it.
#include "DocumentConversion.h"
#include "DocxPackage.h"
#include "ExternalTool.h"
#include "OdtPackage.h"
#include "QStringPrinter.h"
#include "SheetWords.h"
#include "TestFiles.h"

#include <QDir>
#include <QHash>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One input file for the comparison with LibreOffice. The test writes the bytes under the name,
// has LibreOffice turn the file into text, rewrites that text's words through the symbols and
// expects the importer to give the same list. An empty map means LibreOffice's words are expected
// just as they stand.
struct Fixture {
    // The part before the last dot has to differ between fixtures, because LibreOffice's text is
    // looked up as that part plus ".txt". A "symbols.docx" beside "symbols.wordml" would share one
    // text file. The name is read as Latin-1.
    const char* fileName;
    QByteArray bytes;
    // LibreOffice's words set in a symbol font, and what the font draws.
    QHash<QString, QString> symbols;
};

// The entries every Word package has besides its parts, which LibreOffice
// looks for.
DocxPackage wordPackage(const QString& body, const QString& styles = {})
{
    // The parts named here have to agree with one another: the content types and the relationships
    // both point to word/document.xml and word/styles.xml, so a part renamed in one place needs
    // the same change in the others.
    DocxPackage package;
    package.body = body;
    package.styles = styles;
    package.extra.insert(
        QStringLiteral("[Content_Types].xml"),
        R"(<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
        R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
        R"(<Default Extension="xml" ContentType="application/xml"/>)"
        R"(<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>)"
        R"(<Override PartName="/word/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"/>)"
        R"(</Types>)");
    package.extra.insert(
        QStringLiteral("_rels/.rels"),
        R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>)"
        R"(</Relationships>)");
    package.relationships = QStringLiteral(
        R"(<Relationship Id="rIdStyles" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)");
    return package;
}

// With the default fonts the run names Symbol for w:ascii alone and leaves w:hAnsi unset. Callers
// that want both pass their own w:rFonts, which replaces the default instead of adding to it.
QString symbolRun(const QString& text, const QString& fonts = QStringLiteral(R"(<w:rFonts w:ascii="Symbol"/>)"))
{
    return run(text, fonts);
}

// LibreOffice's package: its manifest, and the common styles where given.
OdtPackage openDocumentPackage(const QString& body, const QString& automaticStyles = {}, const QString& commonStyles = {})
{
    // The font faces have to be set before styles.xml is put together, since that string copies
    // them out of the package. Set later, they would be missing from styles.xml, and its styles
    // would name fonts that it doesn't declare.
    OdtPackage package;
    package.body = body;
    package.automaticStyles = automaticStyles;
    package.fontFaces = QStringLiteral(
        R"(<style:font-face style:name="Symbol" svg:font-family="Symbol" style:font-family-generic="roman" )"
        R"(style:font-pitch="variable" style:font-charset="x-symbol"/>)"
        R"(<style:font-face style:name="Liberation Serif" svg:font-family="'Liberation Serif'" style:font-family-generic="roman"/>)");
    package.extra.insert(
        QStringLiteral("META-INF/manifest.xml"),
        R"(<?xml version="1.0" encoding="UTF-8"?><manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" manifest:version="1.3">)"
        R"(<manifest:file-entry manifest:full-path="/" manifest:media-type="application/vnd.oasis.opendocument.text"/>)"
        R"(<manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/>)"
        R"(<manifest:file-entry manifest:full-path="styles.xml" manifest:media-type="text/xml"/></manifest:manifest>)");
    package.extra.insert(
        QStringLiteral("styles.xml"),
        (u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-styles "
         u"xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
         u"xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
         u"xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
         u"xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
         u"xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" office:version=\"1.3\">"
         u"<office:font-face-decls>" + package.fontFaces + u"</office:font-face-decls><office:styles>"
         u"<style:default-style style:family=\"paragraph\"><style:text-properties style:font-name=\"Liberation Serif\"/></style:default-style>"
         u"<style:style style:name=\"Standard\" style:family=\"paragraph\" style:class=\"text\"/>"
         + commonStyles + u"</office:styles></office:document-styles>")
            .toUtf8());
    return package;
}

// Each style reaches its font by another way. "Greek" names no font and gets Symbol only through
// "GreekBase", so a reader has to follow w:basedOn. "GreekChar" and "Ticks" are character styles
// that name theirs directly. The document defaults use theme fonts, which a style's own font has
// to override.
const QString wordStyles = QStringLiteral(
    R"(<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:asciiTheme="minorHAnsi" w:hAnsiTheme="minorHAnsi"/></w:rPr></w:rPrDefault></w:docDefaults>)"
    R"(<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/></w:style>)"
    R"(<w:style w:type="paragraph" w:styleId="GreekBase"><w:name w:val="Greek Base"/><w:basedOn w:val="Normal"/>)"
    R"(<w:rPr><w:rFonts w:ascii="Symbol" w:hAnsi="Symbol"/></w:rPr></w:style>)"
    R"(<w:style w:type="paragraph" w:styleId="Greek"><w:name w:val="Greek"/><w:basedOn w:val="GreekBase"/></w:style>)"
    R"(<w:style w:type="character" w:styleId="GreekChar"><w:name w:val="Greek Char"/>)"
    R"(<w:rPr><w:rFonts w:ascii="Symbol" w:hAnsi="Symbol"/></w:rPr></w:style>)"
    R"(<w:style w:type="character" w:styleId="Ticks"><w:name w:val="Ticks"/>)"
    R"(<w:rPr><w:rFonts w:ascii="Wingdings" w:hAnsi="Wingdings"/></w:rPr></w:style>)");

// "Greek" again has no font of its own and inherits Symbol from its parent, which is referred to
// by the encoded name "Greek_20_Base" and not by the display name. The test of undeclared prefixes
// searches this text for the paragraph family attribute with one space after it; if that spelling
// changes, its replacement quietly does nothing.
const QString openDocumentStyles = QStringLiteral(
    R"(<style:style style:name="Greek_20_Base" style:display-name="Greek Base" style:family="paragraph" )"
    R"(style:parent-style-name="Standard"><style:text-properties style:font-name="Symbol"/></style:style>)"
    R"(<style:style style:name="Greek" style:family="paragraph" style:parent-style-name="Greek_20_Base"/>)");

// A whole paragraph set in a font: LibreOffice gives the paragraph an
// automatic style of its own, with the font in its text properties.
const QString symbolParagraphStyle = QStringLiteral(
    R"(<style:style style:name="P1" style:family="paragraph" style:parent-style-name="Standard">)"
    R"(<style:text-properties style:font-name="Symbol" fo:font-size="12pt"/></style:style>)"
    R"(<style:style style:name="T1" style:family="text"><style:text-properties style:font-name="Liberation Serif"/></style:style>)");

// Builds the files anew on each call. The symbols are keyed by whole words, not by characters, so
// a key must not also occur as an ordinary word in the same file: a plain "a" beside the symbol
// "a" would be turned into an alpha as well.
std::vector<Fixture> fixtures()
{
    return {
        {"symbol-as-ascii.docx",
         wordPackage(paragraph(run("Angle ") + symbolRun("a") + run(" equals ") + symbolRun("b", R"(<w:rFonts w:ascii="Symbol" w:hAnsi="Symbol"/>)")
                               + run(" plus ") + symbolRun(QStringLiteral("p\uF0B3q"), R"(<w:rFonts w:ascii="Symbol" w:hAnsi="Symbol"/>)")
                               + run(" here."))
                         + paragraph(run("abg"), styled("Greek"))
                         + paragraph(run("Themed ") + run("theme", R"(<w:rStyle w:val="GreekChar"/><w:rFonts w:asciiTheme="minorHAnsi"/>)")
                                     + run(" styled ") + run("pi", R"(<w:rStyle w:val="GreekChar"/>)") + run(" ticks ")
                                     + run(QStringLiteral("\u00FCJ"), R"(<w:rStyle w:val="Ticks"/>)") + run(" plain end.")),
                     wordStyles)
             .bytes(),
         {{"a", u"\u03B1"_s},
          {"b", u"\u03B2"_s},
          {u"p\uF0B3q"_s, u"\u03C0\u2265\u03B8"_s},
          {"abg", u"\u03B1\u03B2\u03B3"_s},
          {"pi", u"\u03C0\u03B9"_s},
          {u"\u00FCJ"_s, u"\u2713\u263A"_s}}},
        {"symbol-paragraph.odt",
         openDocumentPackage(u"<text:p text:style-name=\"Standard\">Before the symbols.</text:p>"
                             u"<text:p text:style-name=\"P1\">\uF0B3 a <text:span text:style-name=\"T1\">plain</text:span></text:p>"
                             u"<text:p text:style-name=\"Greek\">abg</text:p>"
                             u"<text:p text:style-name=\"Standard\">After them.</text:p>"_s,
                             symbolParagraphStyle, openDocumentStyles)
             .bytes(),
         {{u"\uF0B3"_s, u"\u2265"_s}, {"a", u"\u03B1"_s}, {"abg", u"\u03B1\u03B2\u03B3"_s}}},
        // Word 2003 XML names the second font "w:h-ansi" and its defaults
        // among the fonts.
        {"symbols.wordml",
         QByteArrayLiteral(
             R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
             "\n<?mso-application progid=\"Word.Document\"?>\n"
             R"(<w:wordDocument xmlns:w="http://schemas.microsoft.com/office/word/2003/wordml" )"
             R"(xmlns:wx="http://schemas.microsoft.com/office/word/2003/auxHint"><w:fonts><w:defaultFonts w:ascii="Times New Roman" )"
             R"(w:fareast="Times New Roman" w:h-ansi="Times New Roman" w:cs="Times New Roman"/></w:fonts><w:styles>)"
             R"(<w:style w:type="paragraph" w:default="on" w:styleId="Normal"><w:name w:val="Normal"/></w:style>)"
             R"(<w:style w:type="paragraph" w:styleId="Greek"><w:name w:val="Greek"/><w:basedOn w:val="Normal"/>)"
             R"(<w:rPr><w:rFonts w:ascii="Symbol" w:h-ansi="Symbol"/><wx:font wx:val="Symbol"/></w:rPr></w:style></w:styles>)"
             R"(<w:body><wx:sect><w:p><w:r><w:t>Angle </w:t></w:r><w:r><w:rPr><w:rFonts w:ascii="Symbol" w:h-ansi="Symbol"/>)"
             R"(<wx:font wx:val="Symbol"/></w:rPr><w:t>a</w:t></w:r><w:r><w:t> is right.</w:t></w:r></w:p>)"
             R"(<w:p><w:pPr><w:pStyle w:val="Greek"/></w:pPr><w:r><w:t>abg</w:t></w:r></w:p></wx:sect></w:body></w:wordDocument>)"),
         {{"a", u"\u03B1"_s}, {"abg", u"\u03B1\u03B2\u03B3"_s}}},
        // Seven words, with prefixes no element declares: an extension's
        // attribute on the paragraph and a revision mark on a span.
        {"undeclared-prefix.odt",
         openDocumentPackage(QStringLiteral(
                                 R"(<text:p text:style-name="Standard" loext:marker-style-name="T1">Seven words stand )"
                                 R"(<text:span text:style-name="T1" officeooo:rsid="0012a1b2">in this</text:span> file.</text:p>)"),
                             symbolParagraphStyle)
             .bytes(),
         {}},
        {"undeclared-element.odt",
         openDocumentPackage(QStringLiteral("<text:p>Seven words stand <ext:mark>in this</ext:mark> file.</text:p>")).bytes(), {}},
    };
}

// LibreOffice is the reference here, so no expected word list is written out by hand; only the
// symbol words are. All files are converted first, and the importer then reads the same files from
// disk.
TEST(LibreOfficeWords, SymbolFontsAndUndeclaredPrefixesGiveLibreOfficesWords)
{
    // Without LibreOffice there is nothing to compare with. Whether that fails or skips the test
    // is left to missingIsFailure(), and both macros leave the test at once.
    if (!ExternalTool::available(QStringLiteral("soffice"))) {
        if (ExternalTool::missingIsFailure())
            FAIL() << "LibreOffice (soffice) is not installed";
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    }
    // Holds the inputs, the profile and the converted texts, and is deleted with them when the
    // test ends, also when an assertion ends it early.
    QTemporaryDir folder;
    // The paths are appended in the order of this list, and the loop below relies on it: paths[i]
    // belongs to files[i].
    const std::vector<Fixture> files = fixtures();
    QStringList paths;
    for (const Fixture& fixture : files) {
        paths.append(folder.filePath(QString::fromLatin1(fixture.fileName)));
        TestFiles::write(paths.last(), fixture.bytes);
    }
    // One run for every file; as root LibreOffice needs a profile it can write.
    const QString profile = QUrl::fromLocalFile(folder.filePath(QStringLiteral("profile"))).toString();
    // The input paths come last, after the options. Each input gives one text file in the "text"
    // folder, named after the input with its suffix replaced.
    const ExternalTool::Output converted = ExternalTool::run(
        QStringLiteral("soffice"), QStringList{QStringLiteral("--headless"), u"-env:UserInstallation="_s + profile,
                                               QStringLiteral("--convert-to"), QStringLiteral("txt:Text"),
                                               QStringLiteral("--outdir"), folder.filePath(QStringLiteral("text"))}
                                       + paths);
    // Ends the test here, because without the converted texts each comparison below would fail for
    // the same reason and hide the tool's own message.
    ASSERT_TRUE(converted.ok()) << converted.err.toStdString();

    // The vector's size is unsigned while Qt's lists are indexed with qsizetype, so the size is
    // cast once to keep the comparison signed.
    for (qsizetype i = 0; i < qsizetype(files.size()); ++i) {
        const Fixture& fixture = files[i];
        // completeBaseName() cuts at the last dot only: "symbol-as-ascii.docx" is looked up as
        // "text/symbol-as-ascii.txt".
        const QByteArray text =
            TestFiles::read(folder.filePath(u"text/"_s + QFileInfo(paths[i]).completeBaseName() + u".txt"_s));
        // An empty text would give an empty list of expected words, which an import that lost
        // everything could match. Being an assertion, it also ends the loop, so later files aren't
        // compared.
        ASSERT_FALSE(text.isEmpty()) << fixture.fileName;
        QStringList expected = wordsOfText(QString::fromUtf8(text).remove(QChar(0xFEFF)));
        // Words are replaced in place, and one without an entry is its own default: "abg" becomes
        // alpha, beta, gamma, while "equals" stays.
        for (QString& word : expected)
            word = fixture.symbols.value(word, word);
        const DocumentImporter::Conversion result = DocumentImporter::htmlFromFile(paths[i]);
        // Failures from here on don't stop the loop, so one run reports on each file that is left.
        EXPECT_TRUE(result.ok()) << fixture.fileName << ": " << result.failure.toStdString();
        // Comparing the lists checks the number and order of the words too, so a word that is
        // lost, doubled or split fails as a wrong one does.
        EXPECT_EQ(wordsOf(result.html), expected) << fixture.fileName << ": " << result.html.toStdString();
    }
}

// A file with a prefix it never declares is no well-formed XML with
// namespaces. OpenDocument reads it again by its prefixes, its common
// styles too; a part that is damaged besides is still refused, and so is a
// Word file, as Word and LibreOffice refuse it.
TEST(UndeclaredPrefixes, OpenDocumentIsReadAgainByPrefixAndWordIsRefused)
{
    // This test needs no LibreOffice: the expected results are written out, so it also runs where
    // the comparison above is skipped.
    QTemporaryDir folder;
    // Writes the bytes under the given name and imports that same path, so the importer sees a
    // file with its usual suffix. Reusing a name would write to the same path again.
    const auto import = [&](const char* name, const QByteArray& bytes) {
        TestFiles::write(folder.filePath(QString::fromLatin1(name)), bytes);
        return DocumentImporter::htmlFromFile(folder.filePath(QString::fromLatin1(name)));
    };

    // Puts an undeclared prefix into both parts: loext:x on the paragraph in the body, and loext:y
    // on both common styles, since the replacement changes each match.
    OdtPackage styled = openDocumentPackage(u"<text:p text:style-name=\"Greek\" loext:x=\"1\">abg</text:p>"_s, {},
                                            QString(openDocumentStyles).replace(u"style:family=\"paragraph\" "_s,
                                                                                u"style:family=\"paragraph\" loext:y=\"2\" "_s));
    const DocumentImporter::Conversion read = import("styled.odt", styled.bytes());
    ASSERT_TRUE(read.ok()) << read.failure.toStdString();
    // Shows that the common styles were read and not just the body. The Symbol font is reached
    // only through "Greek" and its parent in styles.xml; without them the word would remain "abg".
    EXPECT_EQ(wordsOf(read.html), QStringList{u"\u03B1\u03B2\u03B3"_s}) << read.html.toStdString();

    // Here the span is never closed before the paragraph ends. Reading by prefix gets past loext:x
    // but not past the mismatched tags, so the import has to fail.
    const OdtPackage damaged = openDocumentPackage(u"<text:p loext:x=\"1\">Cut <text:span>short</text:p>"_s);
    EXPECT_FALSE(import("damaged.odt", damaged.bytes()).ok());

    // Apart from the undeclared prefix on the run this is an ordinary document, so the prefix
    // alone has to be the reason for the refusal.
    DocxPackage word = wordPackage(paragraph(u"<w:r ext:x=\"1\"><w:t>Seven words stand in this file.</w:t></w:r>"_s));
    EXPECT_FALSE(import("undeclared.docx", word.bytes()).ok());
}

}  // namespace
