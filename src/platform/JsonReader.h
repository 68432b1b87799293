#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <memory>
#include <optional>

// Reads one JSON object strictly, for decoders that must refuse a whole file
// on the first wrong value and say where it was ("items[1].children[0].type:
// expected "sheet" or "group", found "folder"").
//
// The first failure sticks and is shared by every reader taken from the same
// root: later reads return empty values, so a decoder reads straight through
// and checks ok() once at the end. An optional key holding null reads as
// absent; a required key holding null is a failure.
class JsonReader {
public:
    // A root reader with its own failure state. path names the value in
    // messages (empty for the top of a file).
    explicit JsonReader(const QJsonValue& value, QString path = {});

    bool ok() const { return m_error->isEmpty(); }
    QString error() const { return *m_error; }

    // Records a failure at a member of this object, unless one is recorded.
    void fail(const QString& key, const QString& what) const;

    // Present and not null.
    bool has(const QString& key) const;

    QString string(const QString& key) const;
    std::optional<QString> optionalString(const QString& key) const;
    bool boolean(const QString& key) const;
    std::optional<bool> optionalBool(const QString& key) const;
    qint64 integer(const QString& key) const;
    std::optional<qint64> optionalInteger(const QString& key) const;
    QUuid uuid(const QString& key) const;
    QDateTime date(const QString& key) const;
    std::optional<QDateTime> optionalDate(const QString& key) const;
    std::optional<QStringList> optionalStrings(const QString& key) const;
    std::optional<QList<qint64>> optionalIntegers(const QString& key) const;

    // Arrays of objects: one reader per element, sharing this failure state.
    QList<JsonReader> objects(const QString& key) const;
    std::optional<QList<JsonReader>> optionalObjects(const QString& key) const;

    // The raw member, for values decoded with their own failure state.
    QJsonValue value(const QString& key) const { return m_object.value(key); }

private:
    // Where this object is; made only for messages.
    QString path() const;
    QString pathOf(const QString& key) const;
    JsonReader(const QJsonValue& value, QString path, qsizetype index, std::shared_ptr<QString> error);

    // The member when it is present and not null and of the wanted kind;
    // nothing otherwise (a failure is recorded unless absence is allowed).
    std::optional<QJsonValue> member(const QString& key, QJsonValue::Type type, bool required) const;
    std::optional<QList<JsonReader>> readObjects(const QString& key, bool required) const;
    std::optional<QDateTime> readDate(const QString& key, bool required) const;

    QJsonObject m_object;
    // The path of the array holding this object and its index in it, or,
    // with no index, the object's own path: a load reads thousands of array
    // elements and almost never needs their path.
    QString m_path;
    qsizetype m_index = -1;
    std::shared_ptr<QString> m_error;
};
