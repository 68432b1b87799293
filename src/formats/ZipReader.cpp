#include "ZipReader.h"

#include "Deflate.h"

#include <QCoreApplication>
#include <QList>
#include <QtEndian>

#include <algorithm>

namespace {

constexpr qint64 EndRecordSize = 22;
constexpr qint64 MaxCommentLength = 0xFFFF;
constexpr qint64 CentralRecordSize = 46;
constexpr qint64 LocalHeaderSize = 30;
constexpr qint64 Zip64LocatorSize = 20;
constexpr char EndSignature[] = "PK\x05\x06";
constexpr char CentralSignature[] = "PK\x01\x02";
constexpr char Zip64LocatorSignature[] = "PK\x06\x07";
constexpr quint16 MethodStored = 0;
constexpr quint16 MethodDeflated = 8;
constexpr quint16 EncryptedFlag = 0x0001;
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

// True when the bytes of two records overlap: an archive that reuses one
// compressed stream for many entries unpacks to far more than it holds.
bool entriesOverlap(const QByteArray& data, const QList<ZipReader::Entry>& records)
{
    QList<std::pair<qint64, qint64>> spans;
    for (const ZipReader::Entry& entry : records) {
        if (const std::optional<qint64> start = dataStart(data, entry))
            spans.append({entry.localHeaderOffset, *start + entry.compressedSize});
    }
    std::sort(spans.begin(), spans.end());
    for (qsizetype i = 1; i < spans.size(); ++i) {
        if (spans[i].first < spans[i - 1].second)
            return true;
    }
    return false;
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

ZipReader::ZipReader(QByteArray data, QHash<QString, Entry> entries)
    : m_data(std::move(data)), m_entries(std::move(entries))
{
}

std::optional<ZipReader> ZipReader::fromData(QByteArray data, qint64 budget)
{
    return open(std::move(data), budget).reader;
}

ZipReader::Opened ZipReader::open(QByteArray data, qint64 budget)
{
    const Opened notAnArchive{std::nullopt, tr("This is not a ZIP archive that can be read."), Opened::Refusal::NotAnArchive};
    const Opened zip64{std::nullopt, tr("The archive needs ZIP64, which cannot be read."), Opened::Refusal::TooLarge};
    if (data.size() < EndRecordSize)
        return notAnArchive;
    const qint64 end = findEndRecord(data);
    if (end < 0)
        return notAnArchive;

    const quint16 count = read16(data, end + 10);
    if (count == Zip64Count || read16(data, end + 8) == Zip64Count || read32(data, end + 12) == Zip64Field
        || read32(data, end + 16) == Zip64Field || hasSignature(data, end - Zip64LocatorSize, Zip64LocatorSignature))
        return zip64;

    qint64 at = read32(data, end + 16);
    QHash<QString, Entry> entries;
    QList<Entry> records;
    qint64 unpacked = 0;
    for (quint16 i = 0; i < count; ++i) {
        // One damaged record refuses the whole archive.
        if (at + CentralRecordSize > data.size() || !hasSignature(data, at, CentralSignature))
            return notAnArchive;
        const qint64 nameLength = read16(data, at + 28);
        if (at + CentralRecordSize + nameLength > data.size())
            return notAnArchive;
        const Entry entry{read16(data, at + 10), read16(data, at + 8), read32(data, at + 20), read32(data, at + 24),
                          read32(data, at + 42)};
        if (entry.compressedSize == Zip64Field || entry.uncompressedSize == Zip64Field
            || entry.localHeaderOffset == Zip64Field)
            return zip64;
        if (entry.sizeCanBeTrue())
            unpacked += entry.unpackedSize();
        if (unpacked > budget)
            return {std::nullopt, tr("The archive is too large: it would unpack to more than %1.").arg(gibibytes(budget)),
                    Opened::Refusal::TooLarge};
        records.append(entry);
        entries.insert(QString::fromUtf8(data.constData() + at + CentralRecordSize, nameLength), entry);
        at += CentralRecordSize + nameLength + read16(data, at + 30) + read16(data, at + 32);
    }
    if (entriesOverlap(data, records))
        return {std::nullopt, tr("The archive is damaged: its entries overlap."), Opened::Refusal::TooLarge};
    return {ZipReader(std::move(data), std::move(entries)), QString()};
}

ZipReader::EntryData ZipReader::read(const QString& name) const
{
    const auto found = m_entries.constFind(name);
    if (found == m_entries.cend())
        return {std::nullopt, tr("The archive has no entry \"%1\".").arg(name)};
    const Entry& entry = *found;
    if (entry.flags & EncryptedFlag)
        return {std::nullopt, tr("\"%1\" is encrypted.").arg(name)};
    if (entry.method != MethodStored && entry.method != MethodDeflated)
        return {std::nullopt, tr("\"%1\" uses an unsupported compression method (%2).").arg(name).arg(entry.method)};

    const QString damaged = tr("\"%1\" is damaged.").arg(name);
    const std::optional<qint64> start = dataStart(m_data, entry);
    if (!start || *start + entry.compressedSize > m_data.size())
        return {std::nullopt, damaged};
    const QByteArrayView compressed = QByteArrayView(m_data).sliced(*start, entry.compressedSize);
    if (entry.method == MethodStored)
        return {compressed.toByteArray(), QString()};
    std::optional<QByteArray> bytes = Deflate::inflateExactly(compressed, entry.uncompressedSize);
    if (!bytes)
        return {std::nullopt, damaged};
    return {std::move(bytes), QString()};
}
