/*
 * Turns one file on disk into HTML, choosing the reader by extension. htmlFromFile() cleans the
 * path, refuses files past the size limit, maps the lower-cased suffix to a Kind and runs that
 * kind's reader. The rich-text kinds go through richTextHTML(), which brings nearly all of them to
 * attributed text first and then to HTML in one place. Readers report failure as an empty
 * optional, at times with a reason, and that becomes the message in the second field. An empty
 * message means success, even when the HTML is empty too.
 */
#include "DocumentConversion.h"

#include "DocxReader.h"
#include "FileBytes.h"
#include "HtmlSanitizer.h"
#include "ImportText.h"
#include "MarkdownReader.h"
#include "OdtReader.h"
#include "RichTextToHtml.h"
#include "RtfReader.h"
#include "WebArchiveReader.h"
#include "WordXmlReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace DocumentImporter {
namespace {

enum class Kind { Markdown, Html, Docx, RichText, Text };

// The lists are compared case-sensitively, so the extension must come lower-cased and without its
// dot: "md" gives Markdown, "MD" would give Text. An unknown or empty extension falls through to
// Text.
Kind kindOf(const QString& extension)
{
    static const QStringList markdown{"md", "markdown", "mdown", "mkd", "mkdn"};
    static const QStringList html{"html", "htm", "xhtml"};
    // Each extension here needs a branch of its own in richTextHTML(); one without it would leave
    // the content empty and be reported as unreadable.
    static const QStringList richText{"doc", "rtf", "rtfd", "odt", "wordml", "webarchive"};
    if (markdown.contains(extension))
        return Kind::Markdown;
    if (html.contains(extension))
        return Kind::Html;
    if (extension == u"docx")
        return Kind::Docx;
    if (richText.contains(extension))
        return Kind::RichText;
    return Kind::Text;
}

using DocumentPackage::Failure;

// Serves both .odt files and the OpenDocument bytes converted from .doc. No bytes, whether from a
// failed read or a failed conversion, counts as NotAPackage, which ends in the plain unreadable
// message.
DocumentPackage::Read<AttributedText> readOpenDocument(const std::optional<QByteArray>& bytes)
{
    if (!bytes)
        return {std::nullopt, Failure::NotAPackage};
    return OdtReader::readPackage(*bytes);
}

// The rich-text formats read into attributed text, whose HTML comes
// sanitized, except web archives, whose page is sanitized here.
DocumentPackage::Read<QString> richTextHTML(const QString& path, const QString& extension,
                                            const ConversionOptions& options)
{
    // Starts with no content and Failure::None, so the readers that return a bare optional need
    // not set a reason.
    DocumentPackage::Read<AttributedText> text;
    if (extension == u"rtf") {
        text.content = RtfReader::readFile(path);
    } else if (extension == u"rtfd") {
        text.content = RtfReader::readPackage(path);
    } else if (extension == u"odt") {
        text = readOpenDocument(FileBytes::read(path));
    } else if (extension == u"doc") {
        text = readOpenDocument(options.word97.toOpenDocument(path));
    } else if (extension == u"wordml") {
        if (const std::optional<QByteArray> bytes = FileBytes::read(path))
            text.content = WordXmlReader::read(*bytes);
    } else if (extension == u"webarchive") {
        const std::optional<QByteArray> bytes = FileBytes::read(path);
        const std::optional<QString> page = bytes ? WebArchiveReader::html(*bytes) : std::nullopt;
        // The archive already holds a page of HTML, so it returns here instead of going through
        // attributed text.
        return {page ? std::optional(HtmlSanitizer::sanitize(*page)) : std::nullopt, Failure::None};
    }
    if (!text.content)
        return {std::nullopt, text.failure};
    return {html(*text.content), Failure::None};
}

// The message for a file no reader gave anything for.
QString failureMessage(Failure failure, const QString& name, const QString& otherwise)
{
    // Only TooLarge has a wording of its own; None and NotAPackage both give the caller's message.
    return failure == Failure::TooLarge ? ImportError::tooLarge(name).message() : otherwise;
}

}  // namespace

Conversion htmlFromFile(const QString& givenPath, const ConversionOptions& options)
{
    // A package folder ("x.rtfd/") is named like a file.
    const QString path = QDir::cleanPath(givenPath);
    // For a path ending in a slash, fileName() and suffix() would be empty, and the folder would
    // be taken for plain text. The size check below is for plain files, so a folder is left to its
    // reader.
    const QFileInfo file(path);
    const QString name = file.fileName();
    const QString unreadable = ImportError::unreadable(name).message();
    // Every reader below stops at the same limit; this gives the reason.
    if (file.isFile() && file.size() > FileBytes::documentLimit)
        return {QString(), ImportError::tooLarge(name).message()};
    // Only what follows the last dot counts: "draft.v2.DOCX" gives "docx", and "README" gives an
    // empty string, hence plain text.
    const QString extension = file.suffix().toLower();
    switch (kindOf(extension)) {
    case Kind::Markdown: {
        const TextResult text = readText(path);
        if (!text.ok())
            return {QString(), text.error->message()};
        return {MarkdownReader::html(markdownLines(text.text)), QString()};
    }
    case Kind::Html: {
        const TextResult text = readText(path);
        if (!text.ok())
            return {QString(), text.error->message()};
        return {cleanHTML(text.text), QString()};
    }
    case Kind::Docx: {
        const std::optional<QByteArray> bytes = FileBytes::read(path);
        if (!bytes)
            return {QString(), unreadable};
        const DocumentPackage::Read<QString> html = DocxImporter::read(*bytes);
        // The file itself was read here, so unless it is too large the message says that it is no
        // document, not that it is unreadable.
        if (!html.content)
            return {QString(), failureMessage(html.failure, name, DocxImporter::notADocumentMessage())};
        return {*html.content, QString()};
    }
    case Kind::RichText: {
        const DocumentPackage::Read<QString> html = richTextHTML(path, extension, options);
        if (!html.content)
            return {QString(), failureMessage(html.failure, name, unreadable)};
        return {*html.content, QString()};
    }
    case Kind::Text: {
        const TextResult text = readText(path);
        if (!text.ok())
            return {QString(), text.error->message()};
        return {textParagraphsHTML(text.text), QString()};
    }
    }
    // Each case above returns, so this is reached only by a value outside the enumerators.
    return {QString(), unreadable};
}

// Narrower than what htmlFromFile() converts: rtfd, wordml and webarchive are handled there but
// not listed here.
const QStringList& importableTypes()
{
    static const QStringList extensions{"md", "markdown", "mdown", "mkd", "mkdn", "txt", "text", "html", "htm",
                                        "xhtml", "rtf", "docx", "doc", "odt"};
    return extensions;
}

// Gives "Documents (*.md *.markdown ... *.odt)", the form Qt's file dialogs parse. Only the word
// before the parentheses is translated.
QString importNameFilter()
{
    QStringList patterns;
    for (const QString& extension : importableTypes())
        patterns.append(u"*." + extension);
    return QCoreApplication::translate("DocumentImporter", "Documents") + u" (" + patterns.join(u' ') + u')';
}

}  // namespace DocumentImporter
