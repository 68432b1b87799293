/*
 * Turns the loosely typed JSON of page messages into typed values. The four scalar readers fetch a
 * key, test its JSON type and return nothing on a mismatch; a missing key fails the same test,
 * because QJsonObject then yields an undefined value. The larger readers build on them and differ
 * in strictness: textEdit and splitParts give nothing as soon as one part is missing, while stats
 * and outline fill gaps with defaults and still return a record.
 */
#include "TiptapMessageFields.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

namespace TiptapMessageFields {

std::optional<qint64> integer(const QJsonObject& message, QLatin1StringView key)
{
    const QJsonValue value = message.value(key);
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // 2^63 itself is out of range; every double below it converts exactly.
    constexpr double limit = 9223372036854775808.0;
    // Casting a double outside the qint64 range is undefined behaviour, so this test has to
    // precede the cast. 3.0 gives 3, 3.5 gives nothing, and -2^63 is still accepted.
    if (!std::isfinite(number) || std::trunc(number) != number || number < -limit || number >= limit)
        return std::nullopt;
    return static_cast<qint64>(number);
}

std::optional<QString> string(const QJsonObject& message, QLatin1StringView key)
{
    const QJsonValue value = message.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

std::optional<bool> boolean(const QJsonObject& message, QLatin1StringView key)
{
    const QJsonValue value = message.value(key);
    if (!value.isBool())
        return std::nullopt;
    return value.toBool();
}

std::optional<double> number(const QJsonObject& message, QLatin1StringView key)
{
    const QJsonValue value = message.value(key);
    if (!value.isDouble())
        return std::nullopt;
    return value.toDouble();
}

QString jsonText(const QJsonValue& value)
{
    // No quotes or escapes are added, so JSON that already arrived as a string is not encoded a
    // second time.
    if (value.isString())
        return value.toString();
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    return {};
}

std::optional<PageReportedText::Edit> textEdit(const QJsonObject& message, QLatin1StringView key)
{
    using namespace Qt::StringLiterals;
    const QJsonValue value = message.value(key);
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject edit = value.toObject();
    const auto from = integer(edit, "from"_L1);
    const auto to = integer(edit, "to"_L1);
    const auto text = string(edit, "text"_L1);
    // Tests presence, not content: an empty text passes, and from and to are handed on without a
    // check of their order or sign.
    if (!from || !to || !text)
        return std::nullopt;
    return PageReportedText::Edit{*from, *to, *text};
}

TiptapStats stats(const QJsonObject& message)
{
    using namespace Qt::StringLiterals;
    // Filled by position, so this order must match the fields of TiptapStats; all four are qint64,
    // and a swap would still compile.
    return {
        integer(message, "words"_L1).value_or(0),
        integer(message, "chars"_L1).value_or(0),
        integer(message, "selectionWords"_L1).value_or(0),
        integer(message, "selectionChars"_L1).value_or(0),
    };
}

namespace {

// A list counts only when every element is an object.
std::optional<QJsonArray> listOfObjects(const QJsonObject& message, QLatin1StringView key)
{
    const QJsonValue value = message.value(key);
    if (!value.isArray())
        return std::nullopt;
    const QJsonArray list = value.toArray();
    // One stray element discards the whole list: [{}, 5] gives nothing, not a list of one.
    for (const QJsonValue& element : list)
        if (!element.isObject())
            return std::nullopt;
    return list;
}

}  // namespace

DocumentOutline outline(const QJsonObject& message)
{
    using namespace Qt::StringLiterals;
    DocumentOutline result;
    // value_or returns the array by value, so it outlives the temporary optional for the whole
    // loop.
    for (const QJsonValue& element : listOfObjects(message, "headings"_L1).value_or(QJsonArray())) {
        const QJsonObject heading = element.toObject();
        // A heading with an unusable field is kept: {"text":"A","pos":7} becomes level 1, "A", 7.
        result.headings.append({
            integer(heading, "level"_L1).value_or(1),
            string(heading, "text"_L1).value_or(QString()),
            integer(heading, "pos"_L1).value_or(0),
        });
    }
    for (const QJsonValue& element : listOfObjects(message, "annotations"_L1).value_or(QJsonArray())) {
        const QJsonObject annotation = element.toObject();
        result.annotations.append({
            string(annotation, "note"_L1).value_or(QString()),
            string(annotation, "text"_L1).value_or(QString()),
            integer(annotation, "from"_L1).value_or(0),
            integer(annotation, "to"_L1).value_or(0),
        });
    }
    return result;
}

std::optional<SplitParts> splitParts(const QJsonObject& message)
{
    using namespace Qt::StringLiterals;
    const auto whole = string(message, "whole"_L1);
    const auto before = string(message, "before"_L1);
    const auto after = string(message, "after"_L1);
    // A missing or non-boolean "ok" counts as false.
    if (!boolean(message, "ok"_L1).value_or(false) || !whole || !before || !after)
        return std::nullopt;
    return SplitParts{*whole, *before, *after};
}

}  // namespace TiptapMessageFields
