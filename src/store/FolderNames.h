#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

// Every name in a folder but "." and "..", as the bytes the directory holds,
// in the folder's own order: read in large blocks straight from the
// directory into one buffer. A library load lists tens of thousands of sheet
// files and needs the text of only a few of them; QDir would make a
// QFileInfo and a QString of each and collate the names.
class FolderNames {
public:
    // Empty when the folder cannot be listed; what was read before a failure
    // is kept.
    explicit FolderNames(const QString& path);

    // Views into this object: valid while it lives.
    const QList<QByteArrayView>& names() const { return m_names; }

    // A name as QFile::decodeName gives it.
    static QString decoded(QByteArrayView name) { return QString::fromLocal8Bit(name); }
    // The names AtomicFile::isTemporaryName takes, decoded, in the folder's order.
    QStringList temporaryNames() const;

private:
    std::vector<char> m_buffer;
    QList<QByteArrayView> m_names;
};
