#include "ActivityCodec.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace GoalsManager {

namespace {

const QString dateKey = QStringLiteral("date");
const QString wordsKey = QStringLiteral("words");

bool isWritableYear(int year)
{
    return year >= 1 && year <= 9999;
}

// Internet date-time with whole seconds and a zone designator, nothing else:
// fractional seconds or a missing zone make the date invalid.
std::optional<QDateTime> parseDate(const QString& text)
{
    static const QRegularExpression form(QStringLiteral(
        "^([0-9]{4})-([0-9]{2})-([0-9]{2})T([0-9]{2}):([0-9]{2}):([0-9]{2})(?:Z|([+-])([0-9]{2}):([0-9]{2}))$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    auto number = [&match](int group) { return match.capturedView(group).toInt(); };
    const QDate date(number(1), number(2), number(3));
    const QTime time(number(4), number(5), number(6));
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    int offsetSeconds = 0;
    if (match.hasCaptured(7)) {
        const int hours = number(8), minutes = number(9);
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        offsetSeconds = (hours * 60 + minutes) * 60 * (match.capturedView(7) == u'-' ? -1 : 1);
    }
    // Only what the writer can write back: a year that the zone offset moves
    // out of 1-9999 would make every later append fail to encode.
    const QDateTime utc = QDateTime(date, time, Qt::UTC).addSecs(-offsetSeconds);
    if (!isWritableYear(utc.date().year()))
        return std::nullopt;
    return utc;
}

std::optional<QString> formatDate(const QDateTime& date)
{
    if (!date.isValid())
        return std::nullopt;
    const QDateTime utc = date.toUTC();
    if (!isWritableYear(utc.date().year()))
        return std::nullopt;
    // ISODate leaves out the milliseconds and writes UTC with a final Z.
    return utc.toString(Qt::ISODate);
}

// The JSON number as a whole 64-bit integer, or nothing. toInteger gives its
// fallback for fractions and for numbers out of range, so two different
// fallbacks agree only when the number really is a whole one.
std::optional<qint64> wholeNumber(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const qint64 number = value.toInteger(0);
    if (number != value.toInteger(1))
        return std::nullopt;
    return number;
}

}  // namespace

std::optional<QByteArray> encodeActivity(const QList<Activity>& entries)
{
    QJsonArray array;
    for (const Activity& entry : entries) {
        const std::optional<QString> date = formatDate(entry.date);
        if (!date)
            return std::nullopt;
        array.append(QJsonObject{{dateKey, *date}, {wordsKey, entry.words}});
    }
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

std::optional<QList<Activity>> decodeActivity(QByteArrayView bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QList<Activity> entries;
    const QJsonArray array = document.array();
    entries.reserve(array.size());
    for (const QJsonValue& element : array) {
        if (!element.isObject())
            return std::nullopt;
        const QJsonObject object = element.toObject();
        const QJsonValue dateValue = object.value(dateKey);
        const std::optional<QDateTime> date = dateValue.isString() ? parseDate(dateValue.toString()) : std::nullopt;
        const std::optional<qint64> words = wholeNumber(object.value(wordsKey));
        if (!date || !words)
            return std::nullopt;
        entries.append({*date, *words});
    }
    return entries;
}

}  // namespace GoalsManager
