#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

// Reads a ZIP archive held whole in memory (or mapped): a single-disk archive
// whose entries are stored or deflated, with ZIP64 records where its counts,
// sizes or offsets need them. The CRC-32 is not checked; sizes come from the
// central directory, so data descriptors are never needed.
//
// Hostile archives are bounded: an archive is refused when its entries'
// data overlap (one compressed stream counted many times), when its entries
// together would truly unpack to more than the caller's budget (a recorded
// size that cannot be true is not believed), and when its ZIP64 records lie
// (a count the directory cannot hold, an offset or size past the archive,
// records that disagree), rather than read in part. No entry is ever
// inflated past its recorded size, and nothing is reserved for a count
// before the directory has shown room for it.
class ZipReader {
public:
    // What imports and restores allow an archive to unpack to.
    static constexpr qint64 defaultBudget = qint64(2) << 30;  // 2 GiB

    struct Entry {
        quint16 method = 0;  // 0 stored, 8 deflated, anything else unsupported
        quint16 flags = 0;   // general-purpose flags; bit 0: encrypted
        qint64 compressedSize = 0;
        qint64 uncompressedSize = 0;
        qint64 localHeaderOffset = 0;

        // The bytes the entry gives when read: stored entries give their
        // stored bytes, deflated ones their recorded size.
        qint64 unpackedSize() const;
        // False for a deflated entry whose recorded size is more than its
        // compressed bytes can ever give: it reads as nothing, and counts
        // nothing against the budget.
        bool sizeCanBeTrue() const;
    };

    // A reader, or the reason there is none.
    struct Opened;
    static Opened open(QByteArray data, qint64 budget = defaultBudget);
    // Nothing when open() gives no reader.
    static std::optional<ZipReader> fromData(QByteArray data, qint64 budget = defaultBudget);

    // Entry names (decoded as UTF-8, ill-formed bytes as U+FFFD); where the
    // central directory lists a name twice, the later record counts.
    const QHash<QString, Entry>& entries() const { return m_entries; }

    // An entry's uncompressed bytes, or the reason there are none, naming
    // the entry: it is encrypted, uses a compression method this reader
    // lacks, lies outside the archive or does not decode to its recorded size.
    struct EntryData {
        std::optional<QByteArray> bytes;
        QString error;  // empty with bytes
    };
    EntryData read(const QString& name) const;
    // The entry's bytes; nothing where read() gives an error.
    std::optional<QByteArray> data(const QString& name) const { return read(name).bytes; }

private:
    ZipReader(QByteArray data, QHash<QString, Entry> entries);

    QByteArray m_data;
    QHash<QString, Entry> m_entries;
};

struct ZipReader::Opened {
    // Why there is no reader: the bytes are no archive this reader reads
    // (damaged ZIP64 records among them), or the archive would unpack to
    // more than it may (past the budget, or with entries that share their
    // data).
    enum class Refusal { None, NotAnArchive, TooLarge };

    std::optional<ZipReader> reader;
    QString error;  // empty with a reader
    Refusal refusal = Refusal::None;
};
