/*
 * Reads the text values of a binder as trimmed views, whole numbers and UTC times. The functions
 * do not depend on one another, and the two that parse return nothing when the text does not fit.
 */
#include "ScrivenerValues.h"

namespace ScrivenerValues {

namespace {

bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case u'\n':
    case u'\r':
    case u'\v':
    case u'\f':
    case 0x0085:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

// QChar::isSpace() also holds for line breaks, so they are taken out again here.
bool isTrimmable(QChar c)
{
    return c.isSpace() && !isLineBreak(c);
}

}  // namespace

QStringView trimmedKeepingLineBreaks(QStringView text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isTrimmable(text[start]))
        ++start;
    while (end > start && isTrimmable(text[end - 1]))
        --end;
    return text.sliced(start, end - start);
}

std::optional<qint64> readDecimal(QStringView text)
{
    qsizetype digitsStart = (!text.isEmpty() && (text[0] == u'+' || text[0] == u'-')) ? 1 : 0;
    if (digitsStart == text.size())
        return std::nullopt;
    // toLongLong() would skip white space around the number, so " 12" is refused here.
    for (qsizetype i = digitsStart; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return std::nullopt;
    }
    // Only overflow can still fail, as with 9223372036854775808.
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

std::optional<QDateTime> readDate(const QString& text)
{
    const QDateTime date = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss t"));
    if (!date.isValid())
        return std::nullopt;
    return date.toUTC();
}

}  // namespace ScrivenerValues
