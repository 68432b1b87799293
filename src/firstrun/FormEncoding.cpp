/*
 * Encodes key and value pairs into a form body. encodePairs joins the pairs and passes each value
 * through encodeValue, which goes by code point and asks keptAsIs whether to copy the UTF-8 bytes
 * or escape them.
 */
#include "FormEncoding.h"

#include <QChar>
#include <QStringView>

namespace FormEncoding {

namespace {

bool keptAsIs(char32_t codePoint)
{
    switch (QChar::category(codePoint)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
        return true;
    default:
        return codePoint == U'-' || codePoint == U'.' || codePoint == U'_' || codePoint == U'~';
    }
}

}  // namespace

QByteArray encodeValue(const QString& value)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    QByteArray out;
    out.reserve(value.size() * 3);
    // A lone surrogate becomes U+FFFD, as the UTF-8 encoder writes it.
    for (const char32_t codePoint : value.toUcs4()) {
        // For "é &" the é stays as its two bytes, the space becomes %20 and the ampersand %26.
        const QByteArray bytes = QString::fromUcs4(&codePoint, 1).toUtf8();
        if (keptAsIs(codePoint)) {
            out.append(bytes);
            continue;
        }
        for (const char byte : bytes) {
            // Without the unsigned cast a byte of 0x80 or more could be negative and index outside
            // the table.
            const auto b = static_cast<unsigned char>(byte);
            out.append('%');
            out.append(hex[b >> 4]);
            out.append(hex[b & 0xF]);
        }
    }
    return out;
}

QByteArray encodePairs(const QList<std::pair<QString, QString>>& pairs)
{
    QByteArray out;
    for (const auto& [key, value] : pairs) {
        if (!out.isEmpty())
            out.append('&');
        // Keys are not escaped: one containing "&" or "=" would break the pairs apart.
        out.append(key.toUtf8());
        out.append('=');
        out.append(encodeValue(value));
    }
    return out;
}

}  // namespace FormEncoding
