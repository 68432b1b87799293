#include "JsonText.h"

#include "FixedDigits.h"

#include <QJsonDocument>
#include <QRegularExpression>

#include <array>

namespace JsonText {

QByteArray encode(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

namespace {

// Writes value in count decimal digits, zero-padded, ending just before end.
void putDigits(char16_t* end, int value, int count)
{
    for (int i = 0; i < count; ++i) {
        *--end = char16_t(u'0' + value % 10);
        value /= 10;
    }
}

}  // namespace

QString dateText(const QDateTime& date)
{
    // Written by hand for the four-digit years: a manifest holds two dates
    // per node, and the formatter is slow. Anything else goes to the formatter.
    const QDateTime utc = date.toUTC();
    const QDate day = utc.date();
    if (!utc.isValid() || day.year() < 1000 || day.year() > 9999)
        return utc.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
    const QTime time = utc.time();
    char16_t text[] = u"0000-00-00T00:00:00Z";
    putDigits(text + 4, day.year(), 4);
    putDigits(text + 7, day.month(), 2);
    putDigits(text + 10, day.day(), 2);
    putDigits(text + 13, time.hour(), 2);
    putDigits(text + 16, time.minute(), 2);
    putDigits(text + 19, time.second(), 2);
    return QString(reinterpret_cast<const QChar*>(text), 20);
}

namespace {

// "yyyy-MM-ddTHH:mm:ssZ", the form Tarnwicket writes, read without the
// general parser: a library load reads tens of thousands of them. Anything
// else, or any field out of its everyday range, is left to the general path.
std::optional<QDateTime> parseWrittenForm(QStringView text)
{
    if (text.size() != 20 || text[4] != u'-' || text[7] != u'-' || text[10] != u'T' || text[13] != u':'
        || text[16] != u':' || text[19] != u'Z')
        return std::nullopt;
    const int year = FixedDigits::at(text, 0, 4);
    const QDate date(year, FixedDigits::at(text, 5, 2), FixedDigits::at(text, 8, 2));
    const int hour = FixedDigits::at(text, 11, 2);
    const int minute = FixedDigits::at(text, 14, 2);
    const int second = FixedDigits::at(text, 17, 2);
    if (!date.isValid() || year < 1 || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0
        || second > 59)
        return std::nullopt;
    return QDateTime(date, QTime(hour, minute, second), Qt::UTC);
}

// The value of each ASCII hexadecimal digit of either case, -1 for every
// other character: looked up, since ids mix digits and letters at random.
constexpr std::array<int, 128> hexValues = [] {
    std::array<int, 128> values{};
    values.fill(-1);
    for (int i = 0; i < 10; ++i)
        values['0' + i] = i;
    for (int i = 0; i < 6; ++i)
        values['a' + i] = values['A' + i] = 10 + i;
    return values;
}();

int hexValue(QChar c)
{
    return c.unicode() < hexValues.size() ? hexValues[c.unicode()] : -1;
}

}  // namespace

std::optional<QDateTime> parseDate(QStringView text)
{
    if (const auto written = parseWrittenForm(text))
        return written;

    // Qt's ISO reader also takes bare dates and times without seconds;
    // the files only ever hold full date-times, so anything else is refused.
    static const QRegularExpression form(QStringLiteral(
        R"(^(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2})(?:\.\d+)?(Z|[+-]\d{2}:\d{2})$)"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QString wholeSeconds = match.captured(1) + match.captured(2);
    const QDateTime date = QDateTime::fromString(wholeSeconds, Qt::ISODate).toUTC();
    // An offset can carry a date past a four-digit year, which could not be
    // written back in the same form.
    if (!date.isValid() || date.date().year() < 1 || date.date().year() > 9999)
        return std::nullopt;
    return date;
}

QString uuidText(const QUuid& id)
{
    // Spelled out by hand: a manifest holds one per node.
    static constexpr char16_t digits[] = u"0123456789ABCDEF";
    char16_t text[36];
    char16_t* out = text;
    const auto put = [&out](quint64 value, int count) {
        for (int shift = 4 * (count - 1); shift >= 0; shift -= 4)
            *out++ = digits[(value >> shift) & 0xF];
    };
    put(id.data1, 8);
    *out++ = u'-';
    put(id.data2, 4);
    *out++ = u'-';
    put(id.data3, 4);
    *out++ = u'-';
    put(quint64(id.data4[0]) << 8 | id.data4[1], 4);
    *out++ = u'-';
    for (int i = 2; i < 8; ++i)
        put(id.data4[i], 2);
    return QString(reinterpret_cast<const QChar*>(text), 36);
}

std::optional<QUuid> parseUuid(QStringView text)
{
    // 8-4-4-4-12 hexadecimal digits, read as the 16 bytes they spell.
    if (text.size() != 36)
        return std::nullopt;
    if (text[8] != u'-' || text[13] != u'-' || text[18] != u'-' || text[23] != u'-')
        return std::nullopt;
    std::array<uchar, 16> bytes{};
    int invalid = 0;  // negative once any digit is not one
    qsizetype digits = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i == 8 || i == 13 || i == 18 || i == 23)
            continue;
        const int value = hexValue(text[i]);
        invalid |= value;
        bytes[digits / 2] = uchar(bytes[digits / 2] << 4 | (value & 0xF));
        ++digits;
    }
    if (invalid < 0)
        return std::nullopt;
    return QUuid::fromRfc4122(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
}

}  // namespace JsonText
