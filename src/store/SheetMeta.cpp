#include "SheetMeta.h"

#include "JsonText.h"
#include "SheetRef.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace {

// Lazy, so that the element's own attributes match: a value may end in text
// such as ` content=`, which a greedy match would take for the attribute.
const QString metaPrefix = QStringLiteral("<meta[^>]*?name=\"");

QRegularExpression metaPattern(const QString& name, const QString& suffix)
{
    return QRegularExpression(metaPrefix + QRegularExpression::escape(name) + suffix,
                              QRegularExpression::CaseInsensitiveOption);
}

// The next "<meta", in any letter case, at or after `from`; -1 when none.
qsizetype findMetaStart(QStringView html, qsizetype from)
{
    for (qsizetype at = html.indexOf(u'<', from); at >= 0; at = html.indexOf(u'<', at + 1)) {
        if (html.mid(at + 1, 4).compare(u"meta", Qt::CaseInsensitive) == 0)
            return at;
    }
    return -1;
}

// The first "<head" followed by `next`, in any letter case; -1 when none.
// Looks at each "<" only: a case-insensitive search of the whole text costs
// many times more.
qsizetype findHeadTag(QStringView html, QChar next)
{
    for (qsizetype at = html.indexOf(u'<'); at >= 0 && at + 5 < html.size(); at = html.indexOf(u'<', at + 1)) {
        if (html[at + 5] == next && html.sliced(at + 1, 4).compare(u"head", Qt::CaseInsensitive) == 0)
            return at;
    }
    return -1;
}

// The first element of one name whose content follows its name attribute.
QRegularExpression contentPattern(const QString& name)
{
    return metaPattern(name, QStringLiteral("\"[^>]*?content=\"([^\"]*)\"[^>]*>"));
}

QString element(const QString& name, const QString& content)
{
    return QStringLiteral("<meta name=\"") + name + QStringLiteral("\" content=\"") + content + QStringLiteral("\">");
}

QString metaBlock(const SheetRef& sheet)
{
    QString block = element(MetaNames::id, JsonText::uuidText(sheet.id()))
                    + element(MetaNames::title, escapeMetaValue(sheet.title()));
    if (!sheet.synopsis().isEmpty())
        block += element(MetaNames::synopsis, escapeMetaValue(sheet.synopsis()));
    if (const auto status = sheet.status())
        block += element(MetaNames::status, escapeMetaValue(*status));
    return block;
}

QString unescapeMetaValue(QString value)
{
    value.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    value.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    value.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    value.replace(QStringLiteral("&#10;"), QStringLiteral("\n"));
    // Last, so an escaped "&amp;lt;" comes back as the text "&lt;".
    value.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return value;
}

std::optional<QString> readUnescaped(const QString& name, const QString& html)
{
    const auto value = readMetaValue(name, html);
    if (!value || value->isEmpty())
        return std::nullopt;
    return unescapeMetaValue(*value);
}

}  // namespace

QString escapeMetaValue(const QString& value)
{
    QString escaped = value;
    escaped.replace(QStringLiteral("&"), QStringLiteral("&amp;"));
    escaped.replace(QStringLiteral("\""), QStringLiteral("&quot;"));
    escaped.replace(QStringLiteral("<"), QStringLiteral("&lt;"));
    escaped.replace(QStringLiteral(">"), QStringLiteral("&gt;"));
    escaped.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    escaped.replace(QStringLiteral("\n"), QStringLiteral("&#10;"));
    return escaped;
}

QString stripMetaTags(const QString& html)
{
    static const QString names[] = {
        QStringLiteral("name=\"") + MetaNames::id + u'"', QStringLiteral("name=\"") + MetaNames::title + u'"',
        QStringLiteral("name=\"") + MetaNames::synopsis + u'"', QStringLiteral("name=\"") + MetaNames::status + u'"'};
    static constexpr qsizetype metaStartLength = 5;  // "<meta"
    QString stripped = html;
    // An element of the four names runs from its "<meta" to the first ">"
    // and carries one of the names there (any letter case). Removing one
    // can join the text around it into another ("<me" + element +
    // "ta name=…>"), so strip until nothing is left.
    for (bool removed = true; removed;) {
        removed = false;
        for (qsizetype at = findMetaStart(stripped, 0); at >= 0; at = findMetaStart(stripped, at)) {
            const qsizetype close = stripped.indexOf(u'>', at);
            if (close < 0)
                break;
            const QStringView inside = QStringView(stripped).sliced(at + metaStartLength, close - at - metaStartLength);
            const bool named = std::any_of(std::begin(names), std::end(names), [&](const QString& name) {
                return inside.contains(name, Qt::CaseInsensitive);
            });
            if (named) {
                stripped.remove(at, close + 1 - at);
                removed = true;
            } else {
                ++at;
            }
        }
    }
    return stripped;
}

QString embedMetaBlock(const QString& html, const SheetRef& sheet)
{
    QString result = stripMetaTags(html);
    const QString block = metaBlock(sheet);
    static const QString plainHead = QStringLiteral("<head>");
    if (const qsizetype head = findHeadTag(result, u'>'); head >= 0)
        return result.replace(head, plainHead.size(), plainHead + block);
    if (const qsizetype head = findHeadTag(result, u' '); head >= 0) {
        if (const qsizetype end = result.indexOf(u'>', head); end >= 0)
            return result.insert(end + 1, block);
    }
    return result.prepend(block);
}

std::optional<QString> readMetaValue(const QString& name, const QString& html)
{
    const QRegularExpression pattern = contentPattern(name);
    const QRegularExpressionMatch match = pattern.match(html);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1);
}

std::optional<QString> readMetaTitle(const QString& html)
{
    return readUnescaped(MetaNames::title, html);
}

std::optional<QString> readMetaSynopsis(const QString& html)
{
    return readUnescaped(MetaNames::synopsis, html);
}

std::optional<QString> readMetaStatus(const QString& html)
{
    return readUnescaped(MetaNames::status, html);
}

std::optional<QUuid> readMetaID(const QString& html)
{
    const auto value = readMetaValue(MetaNames::id, html);
    return value ? JsonText::parseUuid(*value) : std::nullopt;
}
