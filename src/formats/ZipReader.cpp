#include "ZipReader.h"

#include "Deflate.h"

#include <QCoreApplication>
#include <QList>
#include <QtEndian>

#include <algorithm>

#include <zlib.h>

namespace {

constexpr qint64 EndRecordSize = 22;
constexpr qint64 MaxCommentLength = 0xFFFF;
constexpr qint64 CentralRecordSize = 46;
constexpr qint64 LocalHeaderSize = 30;
constexpr qint64 Zip64LocatorSize = 20;
constexpr qint64 Zip64EndRecordSize = 56;
constexpr char LocalSignature[] = "PK\x03\x04";
constexpr char EndSignature[] = "PK\x05\x06";
constexpr char CentralSignature[] = "PK\x01\x02";
constexpr char Zip64EndSignature[] = "PK\x06\x06";
constexpr char Zip64LocatorSignature[] = "PK\x06\x07";
constexpr quint16 Zip64ExtraTag = 0x0001;
constexpr quint16 MethodStored = 0;
constexpr quint16 MethodDeflated = 8;
constexpr quint16 EncryptedFlag = 0x0001;
// The checksum and sizes follow the data; the local header may hold zeros.
constexpr quint16 DescriptorFlag = 0x0008;
// A count or size at its largest 16- or 32-bit value says "see the ZIP64 record".
constexpr quint16 Zip64Count = 0xFFFF;
constexpr quint32 Zip64Field = 0xFFFFFFFF;

quint16 read16(const QByteArray& data, qint64 at)
{
    return qFromLittleEndian<quint16>(data.constData() + at);
}

quint32 read32(const QByteArray& data, qint64 at)
{
    return qFromLittleEndian<quint32>(data.constData() + at);
}

quint64 read64(const QByteArray& data, qint64 at)
{
    return qFromLittleEndian<quint64>(data.constData() + at);
}

bool hasSignature(const QByteArray& data, qint64 at, const char* signature)
{
    return at >= 0 && at + 4 <= data.size() && QByteArrayView(data).sliced(at, 4) == QByteArrayView(signature, 4);
}

// The end record nearest the end of the archive, as far back as the longest
// comment allows; -1 when there is none.
qint64 findEndRecord(const QByteArray& data)
{
    const qint64 last = data.size() - EndRecordSize;
    const qint64 first = std::max<qint64>(0, last - MaxCommentLength);
    for (qint64 at = last; at >= first; --at) {
        if (hasSignature(data, at, EndSignature))
            return at;
    }
    return -1;
}

// Where the central directory starts and how many records it holds.
struct Directory {
    qint64 count = 0;
    qint64 offset = 0;
};

// The directory as the end record gives it, or as the ZIP64 end record gives
// it when a locator stands before the end record. Nothing when the records
// lie: an end record that says "see ZIP64" without a locator, a locator or
// record outside the archive or on another disk, values the two records
// disagree on, a directory that runs into the ZIP64 record, or a count of
// entries more than the directory's size can hold.
std::optional<Directory> findDirectory(const QByteArray& data, qint64 end)
{
    const quint16 diskEntries = read16(data, end + 8);
    const quint16 entries = read16(data, end + 10);
    const quint32 size = read32(data, end + 12);
    const quint32 offset = read32(data, end + 16);
    const qint64 locator = end - Zip64LocatorSize;
    if (!hasSignature(data, locator, Zip64LocatorSignature)) {
        if (entries == Zip64Count || diskEntries == Zip64Count || size == Zip64Field || offset == Zip64Field)
            return std::nullopt;
        return Directory{entries, offset};
    }
    if (locator < Zip64EndRecordSize || read32(data, locator + 4) != 0 || read32(data, locator + 16) > 1)
        return std::nullopt;
    const quint64 recordAt = read64(data, locator + 8);
    if (recordAt > quint64(locator - Zip64EndRecordSize) || !hasSignature(data, qint64(recordAt), Zip64EndSignature))
        return std::nullopt;
    const qint64 record = qint64(recordAt);
    // The size of the record after its first twelve bytes: 44, or more with
    // data of its own, never past the locator.
    const quint64 recordSize = read64(data, record + 4);
    const quint64 total = read64(data, record + 32);
    const quint64 directorySize = read64(data, record + 40);
    const quint64 directoryOffset = read64(data, record + 48);
    if (recordSize < quint64(Zip64EndRecordSize - 12) || recordSize > quint64(locator - record - 12)
        || read32(data, record + 16) != 0 || read32(data, record + 20) != 0 || read64(data, record + 24) != total
        || directoryOffset > quint64(record) || directorySize > quint64(record) - directoryOffset
        || total > directorySize / CentralRecordSize)
        return std::nullopt;
    if ((entries != Zip64Count && entries != total) || (diskEntries != Zip64Count && diskEntries != total)
        || (size != Zip64Field && size != directorySize) || (offset != Zip64Field && offset != directoryOffset))
        return std::nullopt;
    return Directory{qint64(total), qint64(directoryOffset)};
}

// Replaces the entry's values that its central record sets at 0xFFFFFFFF
// with those of the record's ZIP64 extra field (uncompressed size,
// compressed size, local-header offset, in that order, each present only
// when asked for). False when the field is missing, short or outside the
// archive, or gives a size or offset past the archive's end.
bool readZip64Fields(const QByteArray& data, qint64 extraStart, qint64 extraLength, ZipReader::Entry& entry)
{
    const bool uncompressed = entry.uncompressedSize == Zip64Field;
    const bool compressed = entry.compressedSize == Zip64Field;
    const bool offset = entry.localHeaderOffset == Zip64Field;
    if (!uncompressed && !compressed && !offset)
        return true;
    const qint64 extraEnd = extraStart + extraLength;
    if (extraEnd > data.size())
        return false;
    for (qint64 at = extraStart; at + 4 <= extraEnd;) {
        const qint64 blockSize = read16(data, at + 2);
        if (at + 4 + blockSize > extraEnd)
            return false;
        if (read16(data, at) != Zip64ExtraTag) {
            at += 4 + blockSize;
            continue;
        }
        const qint64 needed = 8 * (int(uncompressed) + int(compressed) + int(offset));
        if (blockSize < needed)
            return false;
        qint64 value = at + 4;
        const auto next = [&] {
            const quint64 read = read64(data, value);
            value += 8;
            return read;
        };
        const quint64 archiveSize = quint64(data.size());
        if (uncompressed) {
            const quint64 size = next();
            // What no archive this size can unpack to (the largest expansion
            // of deflate) is no size at all.
            if (size > archiveSize * quint64(Deflate::maxExpansion))
                return false;
            entry.uncompressedSize = qint64(size);
        }
        if (compressed) {
            const quint64 size = next();
            if (size > archiveSize)
                return false;
            entry.compressedSize = qint64(size);
        }
        if (offset) {
            const quint64 at64 = next();
            if (at64 > archiveSize)
                return false;
            entry.localHeaderOffset = qint64(at64);
        }
        return true;
    }
    return false;
}

QString tr(const char* text)
{
    return QCoreApplication::translate("ZipReader", text);
}

QString gibibytes(qint64 bytes)
{
    return QString::number(double(bytes) / double(qint64(1) << 30), 'g', 3) + QStringLiteral(" GiB");
}

// Where an entry's bytes begin, by its local header's own name and extra
// lengths (they may differ from the central record's); nothing when the
// header lies outside the archive.
std::optional<qint64> dataStart(const QByteArray& data, const ZipReader::Entry& entry)
{
    const qint64 header = entry.localHeaderOffset;
    if (header + LocalHeaderSize > data.size())
        return std::nullopt;
    return header + LocalHeaderSize + read16(data, header + 26) + read16(data, header + 28);
}

QString centralName(const QByteArray& data, const ZipReader::Entry& entry)
{
    return QString::fromUtf8(data.constData() + entry.nameAt, entry.nameLength);
}

// The first record whose bytes run into another's, or nothing: an archive
// that reuses one compressed stream for many entries unpacks to far more
// than it holds.
std::optional<ZipReader::Entry> overlappingEntry(const QByteArray& data, const QList<ZipReader::Entry>& records)
{
    struct Span {
        qint64 start;
        qint64 end;
        qsizetype record;
        bool operator<(const Span& other) const { return start < other.start; }
    };
    QList<Span> spans;
    for (qsizetype i = 0; i < records.size(); ++i) {
        if (const std::optional<qint64> start = dataStart(data, records[i]))
            spans.append({records[i].localHeaderOffset, *start + records[i].compressedSize, i});
    }
    std::stable_sort(spans.begin(), spans.end());
    for (qsizetype i = 1; i < spans.size(); ++i) {
        if (spans[i].start < spans[i - 1].end)
            return records[spans[i - 1].record];
    }
    return std::nullopt;
}

// Whether the local header agrees with the central record: the same name and
// method, and the same checksum and sizes unless the header leaves them to a
// data descriptor. Sizes at 0xFFFFFFFF are read from the header's ZIP64
// extra field (both sizes, uncompressed first).
bool localHeaderAgrees(const QByteArray& data, const ZipReader::Entry& entry)
{
    const qint64 header = entry.localHeaderOffset;
    if (!hasSignature(data, header, LocalSignature) || header + LocalHeaderSize > data.size())
        return false;
    const qint64 nameLength = read16(data, header + 26);
    const qint64 extraLength = read16(data, header + 28);
    const qint64 nameAt = header + LocalHeaderSize;
    if (nameLength != entry.nameLength || nameAt + nameLength + extraLength > data.size()
        || QByteArrayView(data).sliced(nameAt, nameLength) != QByteArrayView(data).sliced(entry.nameAt, nameLength))
        return false;
    if (read16(data, header + 8) != entry.method)
        return false;
    if (read16(data, header + 6) & DescriptorFlag)
        return true;
    qint64 compressed = read32(data, header + 18);
    qint64 uncompressed = read32(data, header + 22);
    if (compressed == Zip64Field || uncompressed == Zip64Field) {
        bool found = false;
        const qint64 extraEnd = nameAt + nameLength + extraLength;
        for (qint64 at = nameAt + nameLength; at + 4 <= extraEnd && !found;) {
            const qint64 blockSize = read16(data, at + 2);
            if (at + 4 + blockSize > extraEnd)
                return false;
            if (read16(data, at) == Zip64ExtraTag && blockSize >= 16) {
                uncompressed = qint64(read64(data, at + 4));
                compressed = qint64(read64(data, at + 12));
                found = true;
            }
            at += 4 + blockSize;
        }
        if (!found)
            return false;
    }
    return read32(data, header + 14) == entry.crc && compressed == entry.compressedSize
        && uncompressed == entry.uncompressedSize;
}

}  // namespace

qint64 ZipReader::Entry::unpackedSize() const
{
    return method == MethodStored ? compressedSize : uncompressedSize;
}

bool ZipReader::Entry::sizeCanBeTrue() const
{
    return method != MethodDeflated || uncompressedSize <= compressedSize * Deflate::maxExpansion;
}

ZipReader::ZipReader(QByteArray data, QHash<QString, Entry> entries, QStringList names)
    : m_data(std::move(data)), m_entries(std::move(entries)), m_names(std::move(names))
{
}

std::optional<ZipReader> ZipReader::fromData(QByteArray data, qint64 budget)
{
    return open(std::move(data), budget).reader;
}

ZipReader::Opened ZipReader::open(QByteArray data, qint64 budget)
{
    const Opened notAnArchive{std::nullopt, tr("This is not a ZIP archive that can be read."), Opened::Refusal::NotAnArchive};
    const Opened damaged{std::nullopt, tr("The archive is damaged: its ZIP64 records do not fit it."),
                         Opened::Refusal::NotAnArchive};
    // An archive's first entry starts it, its directory's end record ends
    // it: with the start and no end, the file was cut short.
    const Opened incomplete{std::nullopt, tr("The archive is incomplete: its end is missing."),
                            Opened::Refusal::Incomplete};
    const bool startsAsArchive = hasSignature(data, 0, LocalSignature);
    if (data.size() < EndRecordSize)
        return startsAsArchive ? incomplete : notAnArchive;
    const qint64 end = findEndRecord(data);
    if (end < 0)
        return startsAsArchive ? incomplete : notAnArchive;
    const std::optional<Directory> directory = findDirectory(data, end);
    if (!directory)
        return damaged;

    qint64 at = directory->offset;
    QHash<QString, Entry> entries;
    QList<Entry> records;
    QStringList repeated;
    qint64 unpacked = 0;
    for (qint64 i = 0; i < directory->count; ++i) {
        // One damaged record refuses the whole archive.
        if (at + CentralRecordSize > data.size() || !hasSignature(data, at, CentralSignature))
            return notAnArchive;
        const qint64 nameLength = read16(data, at + 28);
        const qint64 extraLength = read16(data, at + 30);
        if (at + CentralRecordSize + nameLength > data.size())
            return notAnArchive;
        Entry entry{read16(data, at + 10), read16(data, at + 8), read32(data, at + 20), read32(data, at + 24),
                    read32(data, at + 42),  read32(data, at + 16), at + CentralRecordSize, nameLength};
        if (!readZip64Fields(data, at + CentralRecordSize + nameLength, extraLength, entry))
            return damaged;
        if (entry.sizeCanBeTrue())
            unpacked += entry.unpackedSize();
        if (unpacked > budget)
            return {std::nullopt, tr("The archive is too large: it would unpack to more than %1.").arg(gibibytes(budget)),
                    Opened::Refusal::TooLarge};
        records.append(entry);
        const QString name = centralName(data, entry);
        if (entries.contains(name) && !repeated.contains(name))
            repeated.append(name);
        entries.insert(name, entry);
        at += CentralRecordSize + nameLength + extraLength + read16(data, at + 32);
    }
    if (const std::optional<Entry> overlapping = overlappingEntry(data, records)) {
        const QString name = centralName(data, *overlapping);
        return {std::nullopt, tr("The archive is damaged: \"%1\" overlaps the next entry.").arg(name),
                Opened::Refusal::TooLarge, name};
    }
    // The directory's order, each name where it was listed last.
    QStringList names;
    names.reserve(entries.size());
    for (const Entry& record : std::as_const(records)) {
        const QString name = centralName(data, record);
        if (entries.value(name).nameAt == record.nameAt)
            names.append(name);
    }
    ZipReader reader(std::move(data), std::move(entries), std::move(names));
    reader.m_repeatedNames = std::move(repeated);
    return {std::move(reader), QString()};
}

ZipReader::EntryData ZipReader::read(const QString& name) const
{
    QByteArray bytes;
    const auto found = m_entries.constFind(name);
    if (found != m_entries.cend())
        bytes.reserve(qsizetype(std::min<qint64>(found->unpackedSize(), qint64(1) << 20)));
    const QString error = readInto(name, [&bytes](QByteArrayView piece) {
        bytes.append(piece);
        return true;
    });
    if (!error.isEmpty())
        return {std::nullopt, error};
    return {std::move(bytes), QString()};
}

QString ZipReader::readInto(const QString& name, const std::function<bool(QByteArrayView)>& sink) const
{
    const auto found = m_entries.constFind(name);
    if (found == m_entries.cend())
        return tr("The archive has no entry \"%1\".").arg(name);
    const Entry& entry = *found;
    if (entry.flags & EncryptedFlag)
        return tr("\"%1\" is encrypted.").arg(name);
    if (entry.method != MethodStored && entry.method != MethodDeflated)
        return tr("\"%1\" uses an unsupported compression method (%2).").arg(name).arg(entry.method);

    const QString damaged = tr("\"%1\" is damaged.").arg(name);
    const std::optional<qint64> start = dataStart(m_data, entry);
    if (!start || *start + entry.compressedSize > m_data.size() || !localHeaderAgrees(m_data, entry))
        return damaged;
    const QByteArrayView compressed = QByteArrayView(m_data).sliced(*start, entry.compressedSize);
    uLong crc = crc32_z(0, nullptr, 0);
    const auto checked = [&](QByteArrayView piece) {
        crc = crc32_z(crc, reinterpret_cast<const Bytef*>(piece.data()), size_t(piece.size()));
        return sink(piece);
    };
    if (entry.method == MethodStored) {
        // A stored entry is its bytes: the recorded size must be theirs.
        if (entry.uncompressedSize != entry.compressedSize)
            return damaged;
        constexpr qsizetype Piece = qsizetype(1) << 20;
        for (qsizetype at = 0; at < compressed.size(); at += Piece) {
            if (!checked(compressed.sliced(at, std::min(Piece, compressed.size() - at))))
                return damaged;
        }
    } else if (!Deflate::inflateWhole(compressed, entry.uncompressedSize, checked)) {
        return damaged;
    }
    return quint32(crc) == entry.crc ? QString() : damaged;
}
