/*
 * Keeps typed settings in memory and mirrors them to one JSON file. The constructor fills the map
 * through decode(); from then on reads are answered from memory, and a change goes through
 * normalised() into the map, then save() writes the whole map, then valueChanged is emitted.
 * encode(), decode(), normalised() and the typed getters share one set of types, so a new type has
 * to be added to all of them. A file that cannot be read or parsed is moved aside before anything
 * is written in its place; if that fails, the store works in memory only.
 */
#include "UserDefaults.h"

#include "AtomicFile.h"
#include "FileBytes.h"
#include "Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <memory>

namespace {

// On disk each value is {"type": <name>, "value": <JSON>}, so that integers
// and doubles, strings and data stay apart.
QJsonValue encode(const QVariant& value)
{
    QJsonObject tagged;
    // The names written here are the ones decode() looks for; renaming one makes the values
    // already on disk under the old name undecodable.
    switch (value.typeId()) {
    case QMetaType::Bool:
        tagged = {{"type", "bool"}, {"value", value.toBool()}};
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
        // Doubles lose integers above 2^53, so integers travel as text.
        tagged = {{"type", "integer"}, {"value", QString::number(value.toLongLong())}};
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        tagged = {{"type", "double"}, {"value", value.toDouble()}};
        break;
    case QMetaType::QString:
        tagged = {{"type", "string"}, {"value", value.toString()}};
        break;
    // JSON strings hold text, not raw bytes, so data travels as Base64.
    case QMetaType::QByteArray:
        tagged = {{"type", "data"}, {"value", QString::fromLatin1(value.toByteArray().toBase64())}};
        break;
    case QMetaType::QDateTime:
        tagged = {{"type", "date"}, {"value", value.toDateTime().toUTC().toString(Qt::ISODateWithMs)}};
        break;
    case QMetaType::QVariantList:
    // Each item carries its own tag, so mixed lists keep their types: a list holding "a" becomes
    // an array whose one item is {"type": "string", "value": "a"}.
    case QMetaType::QStringList: {
        QJsonArray items;
        for (const QVariant& item : value.toList())
            items.append(encode(item));
        tagged = {{"type", "array"}, {"value", items}};
        break;
    }
    case QMetaType::QVariantMap: {
        QJsonObject members;
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            members.insert(it.key(), encode(it.value()));
        tagged = {{"type", "dictionary"}, {"value", members}};
        break;
    }
    // Any other type is kept as its string form and comes back from disk as a string.
    default:
        tagged = {{"type", "string"}, {"value", value.toString()}};
        break;
    }
    return tagged;
}

QVariant decode(const QJsonValue& json)
{
    // A value that is not an object gives an empty one here, so its type is empty, no branch below
    // matches and the result is an invalid QVariant. The same happens when the tag and the JSON
    // kind disagree, such as "bool" with a number. The constructor relies on this to tell entries
    // it can use from those it cannot.
    const QJsonObject tagged = json.toObject();
    const QString type = tagged.value("type").toString();
    const QJsonValue value = tagged.value("value");
    if (type == "bool" && value.isBool())
        return value.toBool();
    if (type == "integer" && value.isString()) {
        bool ok = false;
        const qint64 number = value.toString().toLongLong(&ok);
        // The text must be a number as a whole: "12" gives 12, while "12x" clears ok and gives an
        // invalid value.
        return ok ? QVariant(number) : QVariant();
    }
    if (type == "double" && value.isDouble())
        return value.toDouble();
    if (type == "string" && value.isString())
        return value.toString();
    if (type == "data" && value.isString())
        return QByteArray::fromBase64(value.toString().toLatin1());
    if (type == "date" && value.isString()) {
        const QDateTime date = QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
        return date.isValid() ? QVariant(date.toUTC()) : QVariant();
    }
    if (type == "array" && value.isArray()) {
        QVariantList items;
        // Items are decoded by the same rules, and one that fails stays in the list as an invalid
        // value, so the others keep their positions.
        for (const QJsonValue& item : value.toArray())
            items.append(decode(item));
        return items;
    }
    if (type == "dictionary" && value.isObject()) {
        QVariantMap members;
        const QJsonObject object = value.toObject();
        for (auto it = object.constBegin(); it != object.constEnd(); ++it)
            members.insert(it.key(), decode(it.value()));
        return members;
    }
    return {};
}

// Integers of every width compare as one type, so callers may store an int.
QVariant normalised(const QVariant& value)
{
    // The types produced here are the ones decode() returns, so a value just set and the same
    // value read back after a restart answer to the same getter. An int 5, for instance, is held
    // as a qint64 at once, which is what integerValue() asks for.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return QVariant(value.toLongLong());
    case QMetaType::Float:
        return QVariant(value.toDouble());
    case QMetaType::QStringList:
        return QVariant(value.toList());
    case QMetaType::QDateTime:
        return QVariant(value.toDateTime().toUTC());
    default:
        return value;
    }
}

// Returns the value only when it is held as exactly this type. QVariant would convert, so that the
// string "1" could pass for an integer; here it counts as absent.
template <typename T>
std::optional<T> typed(const QVariant& value, QMetaType::Type type)
{
    if (!value.isValid() || value.typeId() != type)
        return std::nullopt;
    return value.value<T>();
}

// defaultStore is owned here and made on first use. installedStore is only borrowed: whoever
// passes it to setStandard() must keep it alive while it is installed.
std::unique_ptr<UserDefaults> defaultStore;
UserDefaults* installedStore = nullptr;

}  // namespace

UserDefaults::UserDefaults(QString filePath, QObject* parent)
    : QObject(parent), m_filePath(std::move(filePath))
{
    // Nothing to read, or no file to set aside (a folder in its place makes
    // every write fail, and each says so).
    if (!QFileInfo(m_filePath).isFile())
        return;
    const std::optional<QByteArray> bytes = FileBytes::read(m_filePath);
    QJsonParseError error{};
    // fromJson() runs only if the read succeeded, so error stays at its initial state otherwise;
    // that is why the next condition tests bytes separately.
    const QJsonDocument document = bytes ? QJsonDocument::fromJson(*bytes, &error) : QJsonDocument();
    if (!bytes || error.error != QJsonParseError::NoError || !document.isObject()) {
        setDamagedFileAside();
        return;
    }
    const QJsonObject stored = document.object();
    for (auto it = stored.constBegin(); it != stored.constEnd(); ++it) {
        // One entry that does not decode is left out without giving up the rest of the file.
        const QVariant value = decode(it.value());
        if (value.isValid())
            m_values.insert(it.key(), value);
    }
}

UserDefaults& UserDefaults::standard()
{
    // Checked before the default store is made, so while another store is installed the user's own
    // file is not opened through here.
    if (installedStore)
        return *installedStore;
    if (!defaultStore) {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
            + QStringLiteral("/Tarnwicket");
        defaultStore = std::make_unique<UserDefaults>(folder + QStringLiteral("/user-defaults.json"));
    }
    return *defaultStore;
}

void UserDefaults::setStandard(UserDefaults* defaults)
{
    // Passing null brings the default store back. References handed out earlier by standard()
    // still point to the store they came from.
    installedStore = defaults;
}

bool UserDefaults::contains(const QString& key) const
{
    return m_values.contains(key);
}

QVariant UserDefaults::value(const QString& key) const
{
    // A missing key gives an invalid QVariant, which typed() turns into nothing for the getters
    // below.
    return m_values.value(key);
}

std::optional<bool> UserDefaults::boolValue(const QString& key) const
{
    return typed<bool>(value(key), QMetaType::Bool);
}

std::optional<qint64> UserDefaults::integerValue(const QString& key) const
{
    return typed<qint64>(value(key), QMetaType::LongLong);
}

std::optional<double> UserDefaults::doubleValue(const QString& key) const
{
    return typed<double>(value(key), QMetaType::Double);
}

std::optional<QString> UserDefaults::stringValue(const QString& key) const
{
    return typed<QString>(value(key), QMetaType::QString);
}

std::optional<QByteArray> UserDefaults::dataValue(const QString& key) const
{
    return typed<QByteArray>(value(key), QMetaType::QByteArray);
}

std::optional<QDateTime> UserDefaults::dateValue(const QString& key) const
{
    return typed<QDateTime>(value(key), QMetaType::QDateTime);
}

std::optional<QVariantList> UserDefaults::arrayValue(const QString& key) const
{
    return typed<QVariantList>(value(key), QMetaType::QVariantList);
}

std::optional<QVariantMap> UserDefaults::dictionaryValue(const QString& key) const
{
    return typed<QVariantMap>(value(key), QMetaType::QVariantMap);
}

AtomicFile::Result UserDefaults::setValue(const QString& key, const QVariant& value)
{
    // An invalid value means removal, so the map is not given an entry without a value by this
    // path.
    if (!value.isValid())
        return remove(key);
    const QVariant stored = normalised(value);
    const auto existing = m_values.constFind(key);
    // The types are compared as well because QVariant treats numbers of different types as equal:
    // a stored integer 1 equals the double 1.0, and the change of type would be lost. An unchanged
    // value costs no write and sends no signal.
    if (existing != m_values.cend() && existing->typeId() == stored.typeId() && *existing == stored)
        return {};
    // The map changes before the write and keeps the new value even if the write fails; the next
    // save, which writes the whole map, includes it. The signal goes out in either case, so the
    // result is the only word of a failure to the caller.
    m_values.insert(key, stored);
    const AtomicFile::Result result = save();
    emit valueChanged(key);
    return result;
}

AtomicFile::Result UserDefaults::setValues(const QList<std::pair<QString, QVariant>>& values)
{
    // Collects the keys that really change, so that many values cost one write. A key given twice
    // with different values is listed twice and signalled twice, and both signals find the last
    // value.
    QStringList changed;
    for (const auto& [key, value] : values) {
        const QVariant stored = normalised(value);
        const auto existing = m_values.constFind(key);
        if (existing != m_values.cend() && existing->typeId() == stored.typeId() && *existing == stored)
            continue;
        m_values.insert(key, stored);
        changed.append(key);
    }
    if (changed.isEmpty())
        return {};
    const AtomicFile::Result result = save();
    // Signals wait until all the values are in the map, so a receiver that reads another key of
    // the same batch sees its new value.
    for (const QString& key : std::as_const(changed))
        emit valueChanged(key);
    return result;
}

AtomicFile::Result UserDefaults::remove(const QString& key)
{
    // Removing a key that is not there neither writes nor signals.
    if (m_values.remove(key) == 0)
        return {};
    const AtomicFile::Result result = save();
    emit valueChanged(key);
    return result;
}

AtomicFile::Result UserDefaults::save() const
{
    // The file still in place is the only copy of the settings that could not be read, so writing
    // is refused for the rest of this store's life.
    if (!m_writable) {
        const AtomicFile::Result kept{
            QStringLiteral("cannot write %1: the unreadable file there could not be moved aside").arg(m_filePath)};
        Log::warning("UserDefaults", QStringLiteral("write failed: ") + kept.error);
        return kept;
    }
    QJsonObject stored;
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it)
        stored.insert(it.key(), encode(it.value()));
    // The constructor does not make the folder, so the first write may have to.
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    const auto result = AtomicFile::write(m_filePath, QJsonDocument(stored).toJson());
    if (!result)
        Log::warning("UserDefaults", QStringLiteral("write failed: ") + result.error);
    return result;
}

void UserDefaults::setDamagedFileAside()
{
    m_startedFromDamagedFile = true;
    const QFileInfo info(m_filePath);
    QDir folder = info.absoluteDir();
    // The time goes down to the second. "user-defaults.json" becomes "user-defaults.damaged-", the
    // time and ".json"; if that name is taken, "-2" is put before the extension, then "-3", up to
    // "-100".
    const QString stem = info.completeBaseName() + QStringLiteral(".damaged-")
                         + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (int attempt = 1; attempt <= 100; ++attempt) {
        const QString name =
            stem + (attempt == 1 ? QString() : QStringLiteral("-%1").arg(attempt)) + QStringLiteral(".json");
        if (folder.exists(name))
            continue;
        // Only a taken name is worth another attempt; a failed rename ends the loop and leads to
        // the read-only state below.
        if (!folder.rename(info.fileName(), name))
            break;
        AtomicFile::syncFolder(folder.absolutePath());
        m_damagedCopyPath = folder.filePath(name);
        Log::warning("UserDefaults", QStringLiteral("unreadable, moved aside to ") + m_damagedCopyPath);
        return;
    }
    // Reached after a failed rename or when all hundred names are taken. The store starts empty
    // and still accepts values in memory, but save() reports an error each time.
    m_writable = false;
    Log::warning("UserDefaults", QStringLiteral("unreadable and could not be moved aside; it is kept as it is: ")
                                     + m_filePath);
}
