/*
 * Brings Scrivener's linked comments and footnotes into imported text. The comments file is read
 * into a map by ID, and the links in a document's text are then matched against it: a comment
 * becomes an annotation on the linked words, a footnote becomes an inline note after them. The
 * link itself is removed in either case.
 */
#include "ScrivenerText.h"

#include "FileBytes.h"
#include "RtfReader.h"
#include "ScrivenerXml.h"

#include <QCoreApplication>
#include <QDomDocument>

namespace {

const QString commentScheme = QStringLiteral("scrivcmt://");
const QString binderLinkScheme = QStringLiteral("scrivlnk://");

struct LinkRun {
    TextRange range;
    QString link;
};

// Gathers the runs into a list of their own, so the caller can change the text without disturbing
// the enumeration.
QList<LinkRun> scrivenerLinks(const AttributedText& text)
{
    QList<LinkRun> runs;
    text.enumerateAttribute<QString>({0, text.length()}, &TextAttributes::link,
                                     [&](const QString& link, TextRange range) {
                                         if (link.startsWith(commentScheme, Qt::CaseInsensitive)
                                             || link.startsWith(binderLinkScheme, Qt::CaseInsensitive))
                                             runs.append({range, link});
                                     });
    return runs;
}

}  // namespace

// A file that is missing, unreadable or not valid XML gives an empty map, the same as a project
// without comments.
ScrivenerText::Comments ScrivenerText::readComments(const QString& path)
{
    Comments comments;
    const std::optional<QByteArray> bytes = FileBytes::read(path);
    const std::optional<QDomDocument> document = bytes ? ScrivenerXml::parse(*bytes) : std::nullopt;
    if (!document)
        return comments;
    const QDomElement root = document->documentElement();
    for (QDomElement element = root.firstChildElement(QStringLiteral("Comment")); !element.isNull();
         element = element.nextSiblingElement(QStringLiteral("Comment"))) {
        const QString id = element.attribute(QStringLiteral("ID"));
        if (id.isEmpty())
            continue;
        const QString source = element.text();
        std::optional<AttributedText> parsed = RtfReader::read(source.toUtf8());
        if (parsed)
            removeMarkup(*parsed);
        // IDs are stored in upper case, and applyCommentLinks() raises the link's ID the same way,
        // so the two match whatever their case. When the RTF cannot be read, the raw text with its
        // markup removed is used.
        comments.insert(id.toUpper(),
                        {collapseLines(parsed ? parsed->string() : withoutMarkup(source)),
                         element.attribute(QStringLiteral("Footnote")).compare(u"Yes", Qt::CaseInsensitive) == 0});
    }
    return comments;
}

int ScrivenerText::applyCommentLinks(AttributedText& text, const Comments& comments)
{
    const QString footnoteLabel = QCoreApplication::translate("ScrivenerText", "Footnote:");
    const QList<LinkRun> runs = scrivenerLinks(text);
    int footnotes = 0;
    // Goes from the last run to the first because footnotes insert text. With runs ending at 14
    // and 56, inserting at 56 leaves the first run in place; the other order would shift the
    // second.
    for (auto it = runs.crbegin(); it != runs.crend(); ++it) {
        const TextRange range = it->range;
        // Done before any check, so links to binder items and to unknown or empty comments also
        // end up as plain text.
        text.setAttribute(range, &TextAttributes::link, QString());
        if (!it->link.startsWith(commentScheme, Qt::CaseInsensitive))
            continue;
        const auto found = comments.constFind(it->link.mid(commentScheme.size()).toUpper());
        if (found == comments.cend() || found->text.isEmpty())
            continue;
        if (found->isFootnote) {
            ++footnotes;
            // The note takes the look of the words it follows, without their link, and is marked
            // as a comment.
            TextAttributes attributes = text.attributesAt(range.start);
            attributes.link.clear();
            attributes.twComment = true;
            text.insert(range.end(),
                        AttributedText(u' ' + footnoteLabel + u' ' + found->text, attributes));
        } else {
            text.setAttribute(range, &TextAttributes::twAnnotation, std::optional<QString>(found->text));
        }
    }
    return footnotes;
}

// Looks for an attribute first and then for a child element of the same name. Emptiness is tested
// before trimming, so a value of only blanks comes back as an empty string, not as absent.
std::optional<QString> ScrivenerText::xmlValue(const QString& name, const QDomElement& element)
{
    QString value = element.attribute(name);
    if (value.isEmpty())
        value = element.firstChildElement(name).text();
    if (value.isEmpty())
        return std::nullopt;
    return value.trimmed();
}
