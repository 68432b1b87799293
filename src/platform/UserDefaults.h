#pragma once

#include "AtomicFile.h"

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
    // A store kept in the given file (read now, written on every change). A
    // file that is there but cannot be read as a JSON object is moved aside
    // first, to "<name>.damaged-<stamp>.json" beside it, and the store starts
    // empty; when it cannot be moved, nothing is ever written over it.
    explicit UserDefaults(QString filePath, QObject* parent = nullptr);

    // The process-wide store: $XDG_CONFIG_HOME/Tarnwicket/user-defaults.json
    // unless a test installed another one.
    static UserDefaults& standard();
    // Installs a store as the process-wide one (nullptr restores the default).
    static void setStandard(UserDefaults* defaults);

    QString filePath() const { return m_filePath; }
    // Where the unreadable file found at start was moved; empty when none was.
    QString damagedCopyPath() const { return m_damagedCopyPath; }
    bool startedFromDamagedFile() const { return m_startedFromDamagedFile; }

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

    // Each change is written at once; a failed write is logged and returned
    // (the value is kept for this run).
    AtomicFile::Result setValue(const QString& key, const QVariant& value);
    AtomicFile::Result remove(const QString& key);
    // Several valid values in one write; each changed key is announced.
    AtomicFile::Result setValues(const QList<std::pair<QString, QVariant>>& values);

signals:
    void valueChanged(const QString& key);

private:
    AtomicFile::Result save() const;
    void setDamagedFileAside();

    QString m_filePath;
    QVariantMap m_values;
    QString m_damagedCopyPath;
    bool m_startedFromDamagedFile = false;
    // False when a damaged file could not be moved aside: it is kept as it is.
    bool m_writable = true;
};
