/*
 * Turns a typed version name into a single trimmed line of limited length, or into nothing when
 * only white space is left.
 */
#include "VersionNames.h"

#include "Graphemes.h"

#include <QRegularExpression>

namespace {

bool isSpaceSeparatorOrTab(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

}  // namespace

std::optional<QString> normalizeVersionName(const std::optional<QString>& name)
{
    if (!name)
        return std::nullopt;
    // LF, VT, FF, CR (alone or before LF), NEL, LINE and PARAGRAPH SEPARATOR.
    static const QRegularExpression newlines(QStringLiteral("[\\n\\x{000B}\\x{000C}\\r\\x{0085}\\x{2028}\\x{2029}]+"));
    // "Draft", two line breaks and "two" become "Draft two"; breaks at either end leave no space
    // behind.
    QString joined = name->split(newlines, Qt::SkipEmptyParts).join(u' ');
    QStringView trimmed(joined);
    while (!trimmed.isEmpty() && isSpaceSeparatorOrTab(trimmed.front()))
        trimmed = trimmed.sliced(1);
    while (!trimmed.isEmpty() && isSpaceSeparatorOrTab(trimmed.back()))
        trimmed.chop(1);
    if (trimmed.isEmpty())
        return std::nullopt;
    // Cutting by grapheme keeps an accented letter or emoji whole at the limit.
    return Graphemes::left(trimmed, maxVersionNameLength).toString();
}
