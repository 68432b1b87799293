#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <limits>
#include <optional>

// Reads a ZIP archive held whole in memory (or mapped): a single-disk archive
// whose entries are stored or deflated, with ZIP64 records where its counts,
// sizes or offsets need them. Sizes come from the central directory, so data
// descriptors are never needed.
//
// Every entry is checked as it is read: its local header must give the
// central record's name, method, checksum and sizes (the checksum and sizes
// may wait in a data descriptor when the header says so), its data must
// decode to exactly its recorded size, and the CRC-32 of what came out must
// be the recorded one. An entry that fails any of these gives no bytes.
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
    // What imports allow an archive to unpack to.
    static constexpr qint64 defaultBudget = qint64(2) << 30;  // 2 GiB
    // For callers that bound what is unpacked themselves (by the free space
    // of the disk it lands on).
    static constexpr qint64 noBudget = std::numeric_limits<qint64>::max();

    struct Entry {
        quint16 method = 0;  // 0 stored, 8 deflated, anything else unsupported
        quint16 flags = 0;   // general-purpose flags; bit 0: encrypted
        qint64 compressedSize = 0;
        qint64 uncompressedSize = 0;
        qint64 localHeaderOffset = 0;
        quint32 crc = 0;
        // Where the central record's name stands in the archive, for the
        // local header's to be compared with.
        qint64 nameAt = 0;
        qint64 nameLength = 0;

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
    // The same names in the order of the central directory (a name listed
    // twice where it was listed last).
    const QStringList& names() const { return m_names; }
    // The names the central directory lists more than once, in the order
    // first repeated: an archive that no writer of whole archives makes.
    const QStringList& repeatedNames() const { return m_repeatedNames; }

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
    // The entry's bytes handed to `sink` piece by piece, so that an entry of
    // any size passes through little memory; returns the error of read(), or
    // empty. The pieces are only whole once this returns empty: the caller
    // throws away what it kept of an entry that fails. When `sink` returns
    // false the reading stops with an error.
    QString readInto(const QString& name, const std::function<bool(QByteArrayView)>& sink) const;

private:
    ZipReader(QByteArray data, QHash<QString, Entry> entries, QStringList names);

    QByteArray m_data;
    QHash<QString, Entry> m_entries;
    QStringList m_names;
    QStringList m_repeatedNames;
};

struct ZipReader::Opened {
    // Why there is no reader: the bytes are no archive this reader reads
    // (damaged ZIP64 records among them), they start as an archive but were
    // cut short before its end, or the archive would unpack to more than it
    // may (past the budget, or with entries that share their data).
    enum class Refusal { None, NotAnArchive, Incomplete, TooLarge };

    std::optional<ZipReader> reader;
    QString error;  // empty with a reader
    Refusal refusal = Refusal::None;
    QString entry;  // the entry refused, when one is to blame
};
