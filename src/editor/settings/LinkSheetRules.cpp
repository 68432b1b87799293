/*
 * Turns typed or copied text into a link address by tests on its trimmed form, the first that fits
 * deciding.
 */
#include "LinkSheetRules.h"

std::optional<QString> LinkSheetRules::normalizedURL(const QString& input)
{
    const QString t = input.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    if (t.contains(QStringLiteral("://")) || t.startsWith(QStringLiteral("mailto:")) || t.startsWith(u'#'))
        return t;
    if (t.contains(u'@') && !t.contains(u'/'))
        return QStringLiteral("mailto:") + t;
    return QStringLiteral("https://") + t;
}

std::optional<QString> LinkSheetRules::pasteboardLink(const QString& clipboardText)
{
    const QString t = clipboardText.trimmed();
    if (t.contains(u' ') || t.contains(u'\n'))
        return std::nullopt;
    if (t.startsWith(QStringLiteral("http://")) || t.startsWith(QStringLiteral("https://")))
        return t;
    return std::nullopt;
}
