#include "ZipReader.h"

#include "Deflate.h"

#include <QtEndian>

#include <algorithm>

namespace {

constexpr qint64 EndRecordSize = 22;
constexpr qint64 MaxCommentLength = 0xFFFF;
constexpr qint64 CentralRecordSize = 46;
constexpr qint64 LocalHeaderSize = 30;
constexpr char EndSignature[] = "PK\x05\x06";
constexpr char CentralSignature[] = "PK\x01\x02";
constexpr quint16 MethodStored = 0;
constexpr quint16 MethodDeflated = 8;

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
    return QByteArrayView(data).sliced(at, 4) == QByteArrayView(signature, 4);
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

}  // namespace

ZipReader::ZipReader(QByteArray data, QHash<QString, Entry> entries)
    : m_data(std::move(data)), m_entries(std::move(entries))
{
}

std::optional<ZipReader> ZipReader::fromData(QByteArray data)
{
    if (data.size() < EndRecordSize)
        return std::nullopt;
    const qint64 end = findEndRecord(data);
    if (end < 0)
        return std::nullopt;

    const quint16 count = read16(data, end + 10);
    qint64 at = read32(data, end + 16);
    QHash<QString, Entry> entries;
    for (quint16 i = 0; i < count; ++i) {
        // One damaged record refuses the whole archive.
        if (at + CentralRecordSize > data.size() || !hasSignature(data, at, CentralSignature))
            return std::nullopt;
        const qint64 nameLength = read16(data, at + 28);
        if (at + CentralRecordSize + nameLength > data.size())
            return std::nullopt;
        const QString name = QString::fromUtf8(data.constData() + at + CentralRecordSize, nameLength);
        entries.insert(name, {read16(data, at + 10), read32(data, at + 20), read32(data, at + 24), read32(data, at + 42)});
        at += CentralRecordSize + nameLength + read16(data, at + 30) + read16(data, at + 32);
    }
    return ZipReader(std::move(data), std::move(entries));
}

std::optional<QByteArray> ZipReader::data(const QString& name) const
{
    const auto found = m_entries.constFind(name);
    if (found == m_entries.cend())
        return std::nullopt;
    const Entry& entry = *found;
    const qint64 header = entry.localHeaderOffset;
    if (header + LocalHeaderSize > m_data.size())
        return std::nullopt;
    // The local header's own name and extra lengths place the data; they may
    // differ from the central record's.
    const qint64 start = header + LocalHeaderSize + read16(m_data, header + 26) + read16(m_data, header + 28);
    if (start + entry.compressedSize > m_data.size())
        return std::nullopt;
    const QByteArrayView compressed = QByteArrayView(m_data).sliced(start, entry.compressedSize);

    switch (entry.method) {
    case MethodStored:
        return compressed.toByteArray();
    case MethodDeflated:
        return Deflate::inflateExactly(compressed, entry.uncompressedSize);
    default:
        return std::nullopt;
    }
}
