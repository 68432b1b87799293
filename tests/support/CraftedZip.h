#pragma once

#include "Deflate.h"

#include <QByteArray>
#include <QList>
#include <QtEndian>

#include <optional>

#include <zlib.h>

// ZIP archives for tests, built field by field so that a test can bend any
// one of them: sizes that lie, records that overlap, streams that unpack to
// far more than they hold. Users link tw_formats (the compressor and zlib).
namespace CraftedZip {

inline QByteArray deflated(const QByteArray& bytes)
{
    Deflate::Compressor compressor;
    QByteArray packed = compressor.feed(bytes);
    return packed + compressor.finish();
}

inline void put16(QByteArray& out, quint32 value)
{
    char bytes[2];
    qToLittleEndian(quint16(value), bytes);
    out.append(bytes, 2);
}

inline void put32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

// Builds archives field by field, so that a test can bend any one of them.
struct FixtureEntry {
    QByteArray name;
    QByteArray payload;  // the bytes as they stand in the archive
    quint16 method = 0;
    quint16 flags = 0;
    std::optional<quint32> uncompressedSize;  // default: the payload's size
    std::optional<quint32> compressedSize;    // default: the payload's size
    std::optional<quint32> localHeaderOffset; // default: where it is written
    std::optional<QByteArray> localName;      // default: the name
    // The local header's method, checksum and sizes: by default the central record's.
    std::optional<quint16> localMethod;
    std::optional<quint32> localCrc;
    std::optional<quint32> localUncompressedSize;
    std::optional<quint32> localCompressedSize;
    std::optional<quint32> crc;  // default: the CRC-32 of what the payload gives
    QByteArray localExtra;
    QByteArray centralExtraAndComment;
    QByteArray localSignature = "PK\x03\x04";
    QByteArray centralSignature = "PK\x01\x02";
};

inline QByteArray endRecord(quint16 entries, quint32 directorySize, quint32 directoryOffset, const QByteArray& comment = {})
{
    QByteArray end("PK\x05\x06", 4);
    put16(end, 0);
    put16(end, 0);
    put16(end, entries);
    put16(end, entries);
    put32(end, directorySize);
    put32(end, directoryOffset);
    put16(end, quint16(comment.size()));
    return end + comment;
}

// The CRC-32 of what a payload gives: its bytes when stored, what it
// inflates to when deflated (0 past 64 MiB, so that a bomb is never unpacked
// to checksum it).
inline quint32 payloadCrc(const FixtureEntry& entry)
{
    uLong crc = crc32_z(0, nullptr, 0);
    if (entry.method != 8)
        return quint32(crc32_z(crc, reinterpret_cast<const Bytef*>(entry.payload.constData()), size_t(entry.payload.size())));
    z_stream stream{};
    inflateInit2(&stream, -15);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(entry.payload.constData()));
    stream.avail_in = uInt(entry.payload.size());
    QByteArray out(1 << 16, Qt::Uninitialized);
    qint64 total = 0;
    int status = Z_OK;
    while (status == Z_OK && total <= (qint64(64) << 20)) {
        stream.next_out = reinterpret_cast<Bytef*>(out.data());
        stream.avail_out = uInt(out.size());
        status = inflate(&stream, Z_NO_FLUSH);
        const qsizetype got = out.size() - qsizetype(stream.avail_out);
        crc = crc32_z(crc, reinterpret_cast<const Bytef*>(out.constData()), size_t(got));
        total += got;
    }
    inflateEnd(&stream);
    return total > (qint64(64) << 20) ? 0 : quint32(crc);
}

inline QByteArray archive(const QList<FixtureEntry>& entries, const QByteArray& comment = {})
{
    QByteArray bytes;
    QList<quint32> offsets;
    for (const FixtureEntry& entry : entries) {
        offsets.append(quint32(bytes.size()));
        const QByteArray localName = entry.localName.value_or(entry.name);
        const quint32 crc = entry.crc.value_or(payloadCrc(entry));
        const quint32 compressedSize = entry.compressedSize.value_or(quint32(entry.payload.size()));
        const quint32 uncompressedSize = entry.uncompressedSize.value_or(quint32(entry.payload.size()));
        bytes += entry.localSignature;
        put16(bytes, 20);
        put16(bytes, entry.flags);
        put16(bytes, entry.localMethod.value_or(entry.method));
        put16(bytes, 0);
        put16(bytes, 0x21);
        put32(bytes, entry.localCrc.value_or(crc));
        put32(bytes, entry.localCompressedSize.value_or(compressedSize));
        put32(bytes, entry.localUncompressedSize.value_or(uncompressedSize));
        put16(bytes, quint16(localName.size()));
        put16(bytes, quint16(entry.localExtra.size()));
        bytes += localName + entry.localExtra + entry.payload;
    }
    const quint32 directory = quint32(bytes.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const FixtureEntry& entry = entries[i];
        bytes += entry.centralSignature;
        put16(bytes, 20);
        put16(bytes, 20);
        put16(bytes, entry.flags);
        put16(bytes, entry.method);
        put16(bytes, 0);
        put16(bytes, 0x21);
        put32(bytes, entry.crc.value_or(payloadCrc(entry)));
        put32(bytes, entry.compressedSize.value_or(quint32(entry.payload.size())));
        put32(bytes, entry.uncompressedSize.value_or(quint32(entry.payload.size())));
        put16(bytes, quint16(entry.name.size()));
        put16(bytes, quint16(entry.centralExtraAndComment.size()));
        put16(bytes, 0);
        put16(bytes, 0);
        put16(bytes, 0);
        put32(bytes, 0);
        put32(bytes, entry.localHeaderOffset.value_or(offsets[i]));
        bytes += entry.name + entry.centralExtraAndComment;
    }
    return bytes + endRecord(quint16(entries.size()), quint32(bytes.size()) - directory, directory, comment);
}

// A raw DEFLATE stream that unpacks to `prefix`, `mebibytes` MiB of
// `filler` and `suffix`: each mebibyte of filler is the same compressed
// bytes, so the stream is quick to make and never held unpacked.
inline QByteArray deflatedRun(const QByteArray& prefix, int mebibytes, char filler, const QByteArray& suffix = {})
{
    z_stream stream{};
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    // A full flush ends the output on a byte and forgets what came before,
    // so what follows compresses the same wherever it stands.
    const auto compress = [&](const QByteArray& input, int flush) {
        QByteArray out(qsizetype(deflateBound(&stream, uLong(input.size()))) + 64, Qt::Uninitialized);
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.constData()));
        stream.avail_in = uInt(input.size());
        stream.next_out = reinterpret_cast<Bytef*>(out.data());
        stream.avail_out = uInt(out.size());
        deflate(&stream, flush);
        out.resize(out.size() - qsizetype(stream.avail_out));
        return out;
    };
    QByteArray packed = compress(prefix, Z_FULL_FLUSH);
    packed += compress(QByteArray(1 << 20, filler), Z_FULL_FLUSH).repeated(mebibytes);
    packed += compress(suffix, Z_FINISH);
    deflateEnd(&stream);
    return packed;
}

}  // namespace CraftedZip
