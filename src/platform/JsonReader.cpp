/*
 * Reads typed members out of a JSON object and remembers where reading first went wrong. A reader
 * and the readers it makes for array elements share one error text: once it is set, member() gives
 * nothing and later failures change nothing, so a caller can read a whole tree and ask ok() at the
 * end. The plain getters need their member and fall back to an empty value, while the optional
 * ones accept one that is absent or null.
 */
#include "JsonReader.h"

#include "JsonText.h"

#include <QJsonArray>

namespace {

QString typeName(QJsonValue::Type type)
{
    switch (type) {
    case QJsonValue::Null: return QStringLiteral("null");
    case QJsonValue::Bool: return QStringLiteral("a boolean");
    case QJsonValue::Double: return QStringLiteral("a number");
    case QJsonValue::String: return QStringLiteral("a string");
    case QJsonValue::Array: return QStringLiteral("an array");
    case QJsonValue::Object: return QStringLiteral("an object");
    case QJsonValue::Undefined: break;
    }
    return QStringLiteral("nothing");
}

QString expected(QJsonValue::Type wanted, QJsonValue::Type found)
{
    return QStringLiteral("expected %1, found %2").arg(typeName(wanted), typeName(found));
}

// Qt keeps every JSON number as a double or a 64-bit integer; a number is an
// integer when converting it does not fall back to the default.
std::optional<qint64> asInteger(const QJsonValue& value)
{
    // One call cannot tell a real 0 from the default, so two defaults are tried: 7 gives 7 both
    // times, 2.5 gives 0 and then 1, which differ.
    const qint64 a = value.toInteger(0);
    if (a != value.toInteger(1))
        return std::nullopt;
    return a;
}

std::optional<qint64> readInteger(const JsonReader& reader, const QString& key,
                                  const std::optional<QJsonValue>& value)
{
    if (!value)
        return std::nullopt;
    const auto integer = asInteger(*value);
    if (!integer)
        reader.fail(key, QStringLiteral("expected an integer, found %1").arg(value->toDouble()));
    return integer;
}

QString indexed(const QString& path, qsizetype index)
{
    return QStringLiteral("%1[%2]").arg(path).arg(index);
}

}  // namespace

JsonReader::JsonReader(const QJsonValue& value, QString path)
    : JsonReader(value, std::move(path), -1, std::make_shared<QString>())
{
}

// The index is -1 for the top reader and the element's place otherwise. A value that is not an
// object leaves m_object empty and is reported unless an error is already there. The parameter
// hides the method path() and has been moved from, hence this->path().
JsonReader::JsonReader(const QJsonValue& value, QString path, qsizetype index, std::shared_ptr<QString> error)
    : m_object(value.toObject()), m_path(std::move(path)), m_index(index), m_error(std::move(error))
{
    if (!value.isObject() && ok())
        *m_error = QStringLiteral("%1: %2").arg(this->path().isEmpty() ? QStringLiteral("(top)") : this->path(),
                                                expected(QJsonValue::Object, value.type()));
}

QString JsonReader::path() const
{
    return m_index < 0 ? m_path : indexed(m_path, m_index);
}

QString JsonReader::pathOf(const QString& key) const
{
    // With m_path "items" and m_index 2, the key "id" becomes "items[2].id"; at the top without a
    // path it is just "id".
    const QString here = path();
    return here.isEmpty() ? key : here + QLatin1Char('.') + key;
}

void JsonReader::fail(const QString& key, const QString& what) const
{
    // Const works because the text lies behind the shared pointer, not in the reader. The first
    // failure stays, since later ones may only follow from it.
    if (ok())
        *m_error = pathOf(key) + QStringLiteral(": ") + what;
}

bool JsonReader::has(const QString& key) const
{
    // Null counts as absent, as it does for the optional getters, and nothing is reported.
    const QJsonValue value = m_object.value(key);
    return !value.isUndefined() && !value.isNull();
}

std::optional<QJsonValue> JsonReader::member(const QString& key, QJsonValue::Type type, bool required) const
{
    if (!ok())
        return std::nullopt;
    const QJsonValue value = m_object.value(key);
    // An optional null passes as absent without an error; a required one goes on to the type check
    // and fails there, as in "expected a string, found null".
    if (value.isUndefined() || (value.isNull() && !required)) {
        if (required)
            fail(key, QStringLiteral("missing"));
        return std::nullopt;
    }
    if (value.type() != type) {
        fail(key, expected(type, value.type()));
        return std::nullopt;
    }
    return value;
}

std::optional<QString> JsonReader::optionalString(const QString& key) const
{
    if (const auto value = member(key, QJsonValue::String, false))
        return value->toString();
    return std::nullopt;
}

QString JsonReader::string(const QString& key) const
{
    // On failure member() has already recorded the error and the null value only turns into an
    // empty string, so the result means something only while ok() holds.
    return member(key, QJsonValue::String, true).value_or(QJsonValue()).toString();
}

std::optional<bool> JsonReader::optionalBool(const QString& key) const
{
    if (const auto value = member(key, QJsonValue::Bool, false))
        return value->toBool();
    return std::nullopt;
}

bool JsonReader::boolean(const QString& key) const
{
    return member(key, QJsonValue::Bool, true).value_or(QJsonValue()).toBool();
}

std::optional<qint64> JsonReader::optionalInteger(const QString& key) const
{
    return readInteger(*this, key, member(key, QJsonValue::Double, false));
}

qint64 JsonReader::integer(const QString& key) const
{
    return readInteger(*this, key, member(key, QJsonValue::Double, true)).value_or(0);
}

QUuid JsonReader::uuid(const QString& key) const
{
    const auto value = member(key, QJsonValue::String, true);
    if (!value)
        return {};
    const auto id = JsonText::parseUuid(value->toString());
    if (!id)
        fail(key, QStringLiteral("not a UUID: \"%1\"").arg(value->toString()));
    return id.value_or(QUuid());
}

std::optional<QDateTime> JsonReader::readDate(const QString& key, bool required) const
{
    const auto value = member(key, QJsonValue::String, required);
    if (!value)
        return std::nullopt;
    const auto date = JsonText::parseDate(value->toString());
    // Text that does not parse is a failure even for an optional date; only absence or null is
    // accepted in silence.
    if (!date)
        fail(key, QStringLiteral("not a date: \"%1\"").arg(value->toString()));
    return date;
}

QDateTime JsonReader::date(const QString& key) const
{
    return readDate(key, true).value_or(QDateTime());
}

std::optional<QDateTime> JsonReader::optionalDate(const QString& key) const
{
    return readDate(key, false);
}

std::optional<QStringList> JsonReader::optionalStrings(const QString& key) const
{
    const auto value = member(key, QJsonValue::Array, false);
    if (!value)
        return std::nullopt;
    QStringList strings;
    const QJsonArray array = value->toArray();
    for (qsizetype i = 0; i < array.size(); ++i) {
        if (!array[i].isString()) {
            // One wrong element discards the whole list, and the error names it, as in "tags[1]";
            // a null element is wrong too.
            fail(indexed(key, i), expected(QJsonValue::String, array[i].type()));
            return std::nullopt;
        }
        strings.append(array[i].toString());
    }
    return strings;
}

std::optional<QList<qint64>> JsonReader::optionalIntegers(const QString& key) const
{
    const auto value = member(key, QJsonValue::Array, false);
    if (!value)
        return std::nullopt;
    QList<qint64> integers;
    const QJsonArray array = value->toArray();
    for (qsizetype i = 0; i < array.size(); ++i) {
        const auto integer = array[i].isDouble() ? asInteger(array[i]) : std::nullopt;
        if (!integer) {
            fail(indexed(key, i), QStringLiteral("expected an integer"));
            return std::nullopt;
        }
        integers.append(*integer);
    }
    return integers;
}

std::optional<QList<JsonReader>> JsonReader::readObjects(const QString& key, bool required) const
{
    const auto value = member(key, QJsonValue::Array, required);
    if (!value)
        return std::nullopt;
    QList<JsonReader> readers;
    const QJsonArray array = value->toArray();
    const QString arrayPath = pathOf(key);
    readers.reserve(array.size());
    // Elements get the shared error, so a failure inside one is seen by this reader and its
    // siblings. The loop ends after the first element that is not an object, so the list may be
    // cut short and ok() must be checked before relying on it.
    for (qsizetype i = 0; i < array.size() && ok(); ++i)
        readers.append(JsonReader(array[i], arrayPath, i, m_error));
    return readers;
}

QList<JsonReader> JsonReader::objects(const QString& key) const
{
    return readObjects(key, true).value_or(QList<JsonReader>());
}

std::optional<QList<JsonReader>> JsonReader::optionalObjects(const QString& key) const
{
    return readObjects(key, false);
}
