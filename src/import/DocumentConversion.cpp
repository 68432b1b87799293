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

Kind kindOf(const QString& extension)
{
    static const QStringList markdown{"md", "markdown", "mdown", "mkd", "mkdn"};
    static const QStringList html{"html", "htm", "xhtml"};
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

std::optional<AttributedText> readOpenDocument(const QString& path)
{
    const std::optional<QByteArray> bytes = FileBytes::read(path);
    return bytes ? OdtReader::read(*bytes) : std::nullopt;
}

// The rich-text formats read into attributed text, except web archives,
// whose page is HTML already.
std::optional<QString> richTextHTML(const QString& path, const QString& extension, const ConversionOptions& options)
{
    std::optional<AttributedText> text;
    if (extension == u"rtf") {
        text = RtfReader::readFile(path);
    } else if (extension == u"rtfd") {
        text = RtfReader::readPackage(path);
    } else if (extension == u"odt") {
        text = readOpenDocument(path);
    } else if (extension == u"doc") {
        if (const std::optional<QByteArray> converted = options.word97.toOpenDocument(path))
            text = OdtReader::read(*converted);
    } else if (extension == u"wordml") {
        if (const std::optional<QByteArray> bytes = FileBytes::read(path))
            text = WordXmlReader::read(*bytes);
    } else if (extension == u"webarchive") {
        const std::optional<QByteArray> bytes = FileBytes::read(path);
        return bytes ? WebArchiveReader::html(*bytes) : std::nullopt;
    }
    if (!text)
        return std::nullopt;
    return html(*text);
}

}  // namespace

Conversion htmlFromFile(const QString& givenPath, const ConversionOptions& options)
{
    // A package folder ("x.rtfd/") is named like a file.
    const QString path = QDir::cleanPath(givenPath);
    const QFileInfo file(path);
    const QString name = file.fileName();
    const QString unreadable = ImportError::unreadable(name).message();
    // Every reader below stops at the same limit; this gives the reason.
    if (file.isFile() && file.size() > FileBytes::documentLimit)
        return {QString(), ImportError::tooLarge(name).message()};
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
        const std::optional<QString> html = DocxImporter::html(*bytes);
        if (!html)
            return {QString(), DocxImporter::notADocumentMessage()};
        return {HtmlSanitizer::sanitize(*html), QString()};
    }
    case Kind::RichText: {
        const std::optional<QString> html = richTextHTML(path, extension, options);
        if (!html)
            return {QString(), unreadable};
        return {HtmlSanitizer::sanitize(*html), QString()};
    }
    case Kind::Text: {
        const TextResult text = readText(path);
        if (!text.ok())
            return {QString(), text.error->message()};
        return {textParagraphsHTML(text.text), QString()};
    }
    }
    return {QString(), unreadable};
}

const QStringList& importableTypes()
{
    static const QStringList extensions{"md", "markdown", "mdown", "mkd", "mkdn", "txt", "text", "html", "htm",
                                        "xhtml", "rtf", "docx", "doc", "odt"};
    return extensions;
}

QString importNameFilter()
{
    QStringList patterns;
    for (const QString& extension : importableTypes())
        patterns.append(u"*." + extension);
    return QCoreApplication::translate("DocumentImporter", "Documents") + u" (" + patterns.join(u' ') + u')';
}

}  // namespace DocumentImporter
