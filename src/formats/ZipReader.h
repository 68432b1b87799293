#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

// Reads a ZIP archive held whole in memory: a single-disk archive with 32-bit
// sizes and offsets whose entries are stored or deflated (no ZIP64, no
// encryption). Damage is not reported: an archive that cannot be walked gives
// no reader, an entry that cannot be read gives no data. The CRC-32 is not
// checked; sizes come from the central directory, so data descriptors are
// never needed.
class ZipReader {
public:
    struct Entry {
        quint16 method = 0;  // 0 stored, 8 deflated, anything else unsupported
        qint64 compressedSize = 0;
        qint64 uncompressedSize = 0;
        qint64 localHeaderOffset = 0;
    };

    // Nothing when the bytes are not an archive this reader can walk.
    static std::optional<ZipReader> fromData(QByteArray data);

    // Entry names (decoded as UTF-8, ill-formed bytes as U+FFFD); where the
    // central directory lists a name twice, the later record counts.
    const QHash<QString, Entry>& entries() const { return m_entries; }

    // The entry's uncompressed bytes; nothing when there is no such entry,
    // its bytes lie outside the archive, its method is unsupported or its
    // deflated data does not decode to the recorded size.
    std::optional<QByteArray> data(const QString& name) const;

private:
    ZipReader(QByteArray data, QHash<QString, Entry> entries);

    QByteArray m_data;
    QHash<QString, Entry> m_entries;
};
