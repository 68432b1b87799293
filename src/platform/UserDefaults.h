#pragma once

#include <QDateTime>
#include <QObject>
#include <QVariant>

#include <optional>

// The user's preferences: a typed key-value store kept as one JSON file under
// the XDG config folder. Unlike QSettings' INI form, every value keeps its
// type across a restart (bool, integer, double, string, data, array,
// dictionary), so "the string true" is never read as a Boolean.
//
// Values are QVariants of type bool, qint64 (any integer), double, QString,
// QByteArray, QDateTime, QVariantList or QVariantMap (lists and maps nest).
// Dates are kept in UTC to the millisecond. Every change
// is written at once and announced with valueChanged.
class UserDefaults : public QObject {
    Q_OBJECT
public:
    // A store kept in the given file (read now, written on every change).
    explicit UserDefaults(QString filePath, QObject* parent = nullptr);

    // The process-wide store: $XDG_CONFIG_HOME/Tarnwicket/user-defaults.json
    // unless a test installed another one.
    static UserDefaults& standard();
    // Installs a store as the process-wide one (nullptr restores the default).
    static void setStandard(UserDefaults* defaults);

    QString filePath() const { return m_filePath; }

    bool contains(const QString& key) const;
    // The stored value, or an invalid QVariant when the key is absent.
    QVariant value(const QString& key) const;

    // Each gives the value only when it is stored with exactly that type.
    std::optional<bool> boolValue(const QString& key) const;
    std::optional<qint64> integerValue(const QString& key) const;
    std::optional<double> doubleValue(const QString& key) const;
    std::optional<QString> stringValue(const QString& key) const;
    std::optional<QByteArray> dataValue(const QString& key) const;
    std::optional<QDateTime> dateValue(const QString& key) const;
    std::optional<QVariantList> arrayValue(const QString& key) const;
    std::optional<QVariantMap> dictionaryValue(const QString& key) const;

    void setValue(const QString& key, const QVariant& value);
    void remove(const QString& key);

signals:
    void valueChanged(const QString& key);

private:
    void save() const;

    QString m_filePath;
    QVariantMap m_values;
};
