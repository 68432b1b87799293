/*
 * Writes, reads and strips the comment lines that carry a snapshot's word count and name. Writing
 * escapes the name; reading takes the text line by line, splits key from value and undoes the
 * escaping, and stops at the first line that doesn't fit. dropSnapshotHeader follows a looser rule
 * of its own: it has no limit on the number of comments and doesn't ask for a "=" in them.
 */
#include "SnapshotHeader.h"

#include <QFile>
#include <QStringDecoder>

#include <string_view>

namespace {

constexpr qint64 headerReadLimit = 4096;
constexpr qsizetype headerLinesExamined = 4;
const QString commentStart = QStringLiteral("<!--tw:");
const QString commentEnd = QStringLiteral("-->");
const QString wordsKey = QStringLiteral("words");
const QString nameKey = QStringLiteral("name");

// "%" has to be among these because it starts an escape: left as it is, the name "50%25" would
// come back as "50%".
bool mustEscape(QChar c)
{
    switch (c.unicode()) {
    case u'\n': case u'\r': case u'%': case u'-': case u'<': case u'>':
        return true;
    default:
        return false;
    }
}

bool isHexDigit(char c)
{
    return std::string_view("0123456789abcdefABCDEF").find(c) != std::string_view::npos;
}

// An optional sign and one or more ASCII digits within the 64-bit range;
// anything else (blanks included) gives 0.
qint64 parseWordCount(QStringView value)
{
    const qsizetype digitsFrom = (!value.isEmpty() && (value[0] == u'+' || value[0] == u'-')) ? 1 : 0;
    if (value.size() == digitsFrom)
        return 0;
    // The digits are checked by hand because toLongLong would let blanks around the number pass.
    // 9223372036854775808 passes this loop but is one above the range, so it ends as 0 below.
    for (qsizetype i = digitsFrom; i < value.size(); ++i) {
        if (value[i] < u'0' || value[i] > u'9')
            return 0;
    }
    bool ok = false;
    const qint64 count = value.toLongLong(&ok);
    return ok ? count : 0;
}

}  // namespace

QString escapeVersionName(QStringView name)
{
    QString escaped;
    escaped.reserve(name.size());
    for (const QChar c : name) {
        if (!mustEscape(c)) {
            escaped += c;
            continue;
        }
        // All six are ASCII: two digits always suffice.
        static constexpr char hexDigits[] = "0123456789ABCDEF";
        escaped += u'%';
        // The high four bits come first: "-" is 0x2D, so "a-b" becomes "a%2Db".
        escaped += QLatin1Char(hexDigits[c.unicode() >> 4]);
        escaped += QLatin1Char(hexDigits[c.unicode() & 0xF]);
    }
    return escaped;
}

std::optional<QString> unescapeVersionName(QStringView escaped)
{
    // Works on bytes, not characters, because one character may be spread over several escapes:
    // "%C3%A9" gives two bytes that decode to a single letter only together.
    const QByteArray utf8 = escaped.toUtf8();
    QByteArray bytes;
    bytes.reserve(utf8.size());
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        if (utf8[i] != '%') {
            bytes += utf8[i];
            continue;
        }
        // Both digits must lie within the text: in "a%2" the "%" is at 1, and 1 + 2 reaches the
        // size 3, so the name is refused.
        if (i + 2 >= utf8.size() || !isHexDigit(utf8[i + 1]) || !isHexDigit(utf8[i + 2]))
            return std::nullopt;
        bytes += QByteArray::fromHex(utf8.sliced(i + 1, 2));
        i += 2;
    }
    // A leading U+FEFF belongs to the name; keep it.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString name = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return name;
}

QString snapshotHeaderText(qint64 wordCount, const std::optional<QString>& name)
{
    QString header = commentStart + wordsKey + u'=' + QString::number(wordCount) + commentEnd + u'\n';
    if (name)
        header += commentStart + nameKey + u'=' + escapeVersionName(*name) + commentEnd + u'\n';
    return header;
}

SnapshotHeader parseSnapshotHeader(QStringView text)
{
    SnapshotHeader header;
    qsizetype examined = 0;
    for (const QStringView line : text.tokenize(u'\n')) {
        if (examined++ == headerLinesExamined)
            break;
        // A carriage return before the line feed makes the end test fail, and so ends the header.
        if (!line.startsWith(commentStart) || !line.endsWith(commentEnd))
            break;
        // The first "=" splits the line. Escaping leaves "=" alone, so a name such as "a=b" keeps
        // its own.
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            break;
        const QStringView key = line.sliced(commentStart.size(), equals - commentStart.size());
        // In "<!--tw:words=12-->" the size is 18 and the "=" is at 12, so the value has 18 - 3 -
        // 12 - 1 = 2 characters.
        const QStringView value = line.sliced(equals + 1, line.size() - commentEnd.size() - equals - 1);
        if (key == wordsKey)
            header.wordCount = parseWordCount(value);
        else if (key == nameKey)
            header.name = unescapeVersionName(value);
    }
    return header;
}

SnapshotHeader readSnapshotHeader(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray start = file.read(headerReadLimit);
    // Invalid sequences, a character cut at the limit among them, become U+FFFD.
    return parseSnapshotHeader(QString::fromUtf8(start));
}

QString dropSnapshotHeader(const QString& text)
{
    qsizetype from = 0;
    while (QStringView(text).sliced(from).startsWith(commentStart)) {
        const qsizetype end = text.indexOf(commentEnd, from);
        if (end < 0)
            break;
        from = end + commentEnd.size();
        // Just one line feed goes, so a body that begins with a blank line keeps it.
        if (from < text.size() && text[from] == u'\n')
            ++from;
    }
    return text.sliced(from);
}
