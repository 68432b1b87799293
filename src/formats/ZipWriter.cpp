#include "ZipWriter.h"

#include "Deflate.h"

#include <QBuffer>
#include <QFile>
#include <QFileDevice>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <optional>

namespace {

constexpr qsizetype MaxNameBytes = 0xFFFF;

constexpr qint64 LocalHeaderSize = 30;
constexpr qint64 LocalCrcOffset = 14;
constexpr qint64 ReadChunk = 1 << 20;
constexpr qint64 MinReadChunk = 4096;
constexpr qsizetype FlushAt = 1 << 20;

constexpr quint32 LocalSignature = 0x04034b50;
constexpr quint32 CentralSignature = 0x02014b50;
constexpr quint32 EndSignature = 0x06054b50;
constexpr quint32 Zip64EndSignature = 0x06064b50;
constexpr quint32 Zip64LocatorSignature = 0x07064b50;
constexpr quint16 Version = 20;
constexpr quint16 Zip64Version = 45;
constexpr quint16 Zip64ExtraTag = 0x0001;
// A plain field at its largest value says "see the ZIP64 record".
constexpr quint16 Zip64Count = 0xFFFF;
constexpr quint32 Zip64Field = 0xFFFFFFFF;
constexpr qint64 Zip64EndRecordSize = 56;
constexpr quint16 Utf8NameFlag = 0x0800;
constexpr quint16 UnixHost = 3;
constexpr quint32 UnixFileType = 0100000;
constexpr quint32 UnixFileMode = 0100644;
constexpr quint32 UnixFolderMode = 040755;
constexpr quint32 DosFolderFlag = 0x10;
constexpr quint16 MethodStored = 0;
constexpr quint16 MethodDeflated = 8;

void put16(QByteArray& out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void put32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void put64(QByteArray& out, quint64 value)
{
    char bytes[8];
    qToLittleEndian(value, bytes);
    out.append(bytes, 8);
}

// The most a deflated stream of `size` bytes can take (zlib's bound for any
// settings, with room to spare), so a header can make room for ZIP64 sizes
// before the stream is written.
qint64 deflatedBound(qint64 size)
{
    return size + (size >> 3) + (size >> 6) + 64;
}

// The owner, group and others bits of a file, as a Unix mode.
quint32 unixPermissions(QFileDevice::Permissions permissions)
{
    quint32 mode = 0;
    const std::pair<QFileDevice::Permission, quint32> bits[] = {
        {QFileDevice::ReadOwner, 0400}, {QFileDevice::WriteOwner, 0200}, {QFileDevice::ExeOwner, 0100},
        {QFileDevice::ReadGroup, 0040}, {QFileDevice::WriteGroup, 0020}, {QFileDevice::ExeGroup, 0010},
        {QFileDevice::ReadOther, 0004}, {QFileDevice::WriteOther, 0002}, {QFileDevice::ExeOther, 0001},
    };
    for (const auto& [permission, bit] : bits) {
        if (permissions.testFlag(permission))
            mode |= bit;
    }
    return mode;
}

// The MS-DOS form of a local date and time, within the years it can hold.
void setDosTime(quint16& dosTime, quint16& dosDate, const QDateTime& modified)
{
    const QDateTime local = modified.toLocalTime();
    const QDate date = local.date();
    if (date.year() < 1980 || date.year() > 2107)
        return;
    const QTime time = local.time();
    dosDate = quint16(((date.year() - 1980) << 9) | (date.month() << 5) | date.day());
    dosTime = quint16((time.hour() << 11) | (time.minute() << 5) | (time.second() / 2));
}

QString grew(const QByteArray& name)
{
    return QStringLiteral("%1 grew past 4 GiB while it was archived").arg(QString::fromUtf8(name));
}

}  // namespace

// The fields local and central headers share, from "version needed to
// extract" to "extra field length".
void ZipWriter::Entry::putSharedFields(QByteArray& out, qsizetype extraLength, bool zip64) const
{
    put16(out, zip64 ? Zip64Version : Version);
    put16(out, flags);
    put16(out, method);
    put16(out, dosTime);
    put16(out, dosDate);
    put32(out, crc);
    put32(out, zip64Sizes ? Zip64Field : quint32(compressedSize));
    put32(out, zip64Sizes ? Zip64Field : quint32(uncompressedSize));
    put16(out, quint16(name.size()));
    put16(out, quint16(extraLength));
}

// The ZIP64 extra field: the values whose plain fields say "see ZIP64", in
// the order the format fixes; the local header's carries both sizes.
QByteArray ZipWriter::Entry::zip64Extra(bool withOffset) const
{
    QByteArray values;
    if (zip64Sizes) {
        put64(values, quint64(uncompressedSize));
        put64(values, quint64(compressedSize));
    }
    if (withOffset)
        put64(values, quint64(offset));
    if (values.isEmpty())
        return {};
    QByteArray extra;
    put16(extra, Zip64ExtraTag);
    put16(extra, quint16(values.size()));
    return extra + values;
}

QByteArray ZipWriter::Entry::localHeader() const
{
    const QByteArray extra = zip64Extra(false);
    QByteArray out;
    put32(out, LocalSignature);
    putSharedFields(out, extra.size(), zip64Sizes);
    return out + name + extra;
}

QByteArray ZipWriter::Entry::centralHeader() const
{
    const QByteArray extra = zip64Extra(zip64Offset);
    const bool zip64 = !extra.isEmpty();
    QByteArray out;
    put32(out, CentralSignature);
    // Made on Unix: readers take the names as they stand and restore each
    // entry's mode from the external attributes.
    put16(out, quint16(UnixHost << 8 | (zip64 ? Zip64Version : Version)));
    putSharedFields(out, extra.size(), zip64);
    put16(out, 0);  // comment length
    put16(out, 0);  // disk number
    put16(out, 0);  // internal attributes
    // The high half is the Unix mode; the low half the MS-DOS folder flag.
    put32(out, mode << 16 | (name.endsWith('/') ? DosFolderFlag : 0u));
    put32(out, zip64Offset ? Zip64Field : quint32(offset));
    return out + name + extra;
}

// Takes an entry's content piece by piece: checksums it, compresses it when
// asked and appends the result to the archive.
class ZipWriter::EntryStream {
public:
    EntryStream(ZipWriter& zip, Entry& entry) : m_zip(zip), m_entry(entry)
    {
        if (entry.method == MethodDeflated)
            m_compressor.emplace();
    }

    bool write(QByteArrayView chunk)
    {
        m_entry.crc = quint32(crc32_z(m_entry.crc, reinterpret_cast<const Bytef*>(chunk.data()), size_t(chunk.size())));
        m_entry.uncompressedSize += chunk.size();
        if (m_entry.uncompressedSize > m_zip.m_limits.field && !m_entry.zip64Sizes)
            return m_zip.fail(grew(m_entry.name));
        return put(m_compressor ? QByteArrayView(m_compressor->feed(chunk)) : chunk);
    }

    bool finish() { return !m_compressor || put(m_compressor->finish()); }

private:
    bool put(QByteArrayView bytes)
    {
        m_entry.compressedSize += bytes.size();
        return m_zip.write(bytes);
    }

    ZipWriter& m_zip;
    Entry& m_entry;
    std::optional<Deflate::Compressor> m_compressor;
};

ZipWriter::ZipWriter() : m_buffer(std::make_unique<QBuffer>())
{
    m_buffer->open(QIODevice::ReadWrite);
    m_out = m_buffer.get();
}

ZipWriter::ZipWriter(QIODevice& output) : m_out(&output), m_base(output.pos())
{
    // Sizes are patched into each local header once the entry is written.
    Q_ASSERT(!output.isSequential());
}

ZipWriter::~ZipWriter() = default;

void ZipWriter::addText(const QString& name, const QString& text, Compression compression)
{
    addData(name, text.toUtf8(), compression);
}

void ZipWriter::addData(const QString& name, QByteArrayView bytes, Compression compression)
{
    Entry entry;
    if (!beginEntry(entry, name, compression, bytes.size()))
        return;
    EntryStream stream(*this, entry);
    if (stream.write(bytes) && stream.finish())
        endEntry(entry);
}

void ZipWriter::addFolder(const QString& name, const QDateTime& modified)
{
    Q_ASSERT(name.endsWith(u'/'));
    Entry entry;
    if (beginEntry(entry, name, Compression::Stored, 0, modified))
        endEntry(entry);
}

void ZipWriter::addFile(const QString& name, const QString& path, Compression compression, const QDateTime& modified)
{
    if (!m_error.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
        return;
    }
    addFile(name, file, compression, modified);
}

void ZipWriter::addFile(const QString& name, QFile& file, Compression compression, const QDateTime& modified)
{
    if (!m_error.isEmpty())
        return;
    const QString path = file.fileName();
    Entry entry;
    entry.mode = UnixFileType | unixPermissions(file.permissions());
    const qint64 size = file.size();
    if (!beginEntry(entry, name, compression, size, modified))
        return;
    EntryStream stream(*this, entry);
    // One read takes a small file whole; a second finds its end.
    m_chunk.resize(std::clamp<qint64>(size + 1, MinReadChunk, ReadChunk));
    for (;;) {
        const qint64 count = file.read(m_chunk.data(), m_chunk.size());
        if (count < 0) {
            fail(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
            return;
        }
        if (count == 0)
            break;
        if (!stream.write(QByteArrayView(m_chunk.constData(), count)))
            return;
        if (m_stop && m_stop->load(std::memory_order_relaxed)) {
            fail(QStringLiteral("the archive was stopped while %1 was added").arg(path));
            return;
        }
    }
    if (stream.finish())
        endEntry(entry);
}

ZipWriter::Prepared ZipWriter::Prepared::of(QByteArrayView content, Compression compression, quint32 unixMode,
                                            const QDateTime& modified)
{
    Prepared prepared;
    prepared.m_crc = crc32(content);
    prepared.m_size = content.size();
    prepared.m_compression = compression;
    prepared.m_stored = compression == Compression::Deflated ? Deflate::compressWhole(content) : content.toByteArray();
    prepared.m_mode = UnixFileType | (unixMode & 0777);
    if (modified.isValid())
        setDosTime(prepared.m_dosTime, prepared.m_dosDate, modified);
    return prepared;
}

void ZipWriter::addPrepared(const QString& name, const Prepared& prepared)
{
    Entry entry;
    entry.mode = prepared.m_mode;
    entry.dosTime = prepared.m_dosTime;
    entry.dosDate = prepared.m_dosDate;
    // Known before the header is written: no patching afterwards.
    entry.crc = prepared.m_crc;
    entry.uncompressedSize = prepared.m_size;
    entry.compressedSize = prepared.m_stored.size();
    if (!beginEntry(entry, name, prepared.m_compression, prepared.m_size))
        return;
    if (entry.compressedSize > m_limits.field && !entry.zip64Sizes) {
        fail(grew(entry.name));
        return;
    }
    if (write(prepared.m_stored))
        m_entries.append(entry);
}

void ZipWriter::moveLastEntry(qsizetype to)
{
    if (m_entries.isEmpty() || to < 0 || to >= m_entries.size())
        return;
    m_entries.move(m_entries.size() - 1, to);
}

bool ZipWriter::removeEntry(const QString& name)
{
    const QByteArray wanted = name.toUtf8();
    for (qsizetype i = m_entries.size() - 1; i >= 0; --i) {
        if (m_entries[i].name == wanted) {
            m_entries.remove(i);
            return true;
        }
    }
    return false;
}

ZipWriter::Result ZipWriter::finish()
{
    if (!m_error.isEmpty())
        return {{}, m_error};
    const qint64 start = m_length;
    for (const Entry& entry : std::as_const(m_entries)) {
        if (!write(entry.centralHeader()))
            return {{}, m_error};
    }
    if (!writeEndRecords(start, m_length - start) || !flush())
        return {{}, m_error};
    // A file keeps the last bytes in its buffer: an archive is only whole
    // once they are written, and a full disk shows only then.
    if (auto* file = qobject_cast<QFileDevice*>(m_out); file && (!file->flush() || file->error() != QFileDevice::NoError))
        return {{}, QStringLiteral("cannot write the archive: %1").arg(file->errorString())};
    return {m_buffer ? m_buffer->data() : QByteArray(), {}};
}

// The end record, after the ZIP64 end record and its locator where a count,
// the directory's size or its offset does not fit the end record's fields.
bool ZipWriter::writeEndRecords(qint64 directoryStart, qint64 directorySize)
{
    const qsizetype count = m_entries.size();
    const bool manyEntries = count > m_limits.entries;
    const bool largeSize = directorySize > m_limits.field;
    const bool farStart = directoryStart > m_limits.field;
    QByteArray records;
    if (manyEntries || largeSize || farStart) {
        put32(records, Zip64EndSignature);
        put64(records, quint64(Zip64EndRecordSize - 12));  // the size of what follows this field
        put16(records, quint16(UnixHost << 8 | Zip64Version));
        put16(records, Zip64Version);
        put32(records, 0);  // this disk
        put32(records, 0);  // disk of the central directory
        put64(records, quint64(count));
        put64(records, quint64(count));
        put64(records, quint64(directorySize));
        put64(records, quint64(directoryStart));
        put32(records, Zip64LocatorSignature);
        put32(records, 0);  // disk of the ZIP64 end record
        put64(records, quint64(m_length));
        put32(records, 1);  // disks in all
    }
    put32(records, EndSignature);
    put16(records, 0);  // this disk
    put16(records, 0);  // disk of the central directory
    put16(records, manyEntries ? Zip64Count : quint16(count));
    put16(records, manyEntries ? Zip64Count : quint16(count));
    put32(records, largeSize ? Zip64Field : quint32(directorySize));
    put32(records, farStart ? Zip64Field : quint32(directoryStart));
    put16(records, 0);  // comment length
    return write(records);
}

quint32 ZipWriter::crc32(QByteArrayView bytes)
{
    return quint32(crc32_z(0, reinterpret_cast<const Bytef*>(bytes.data()), size_t(bytes.size())));
}

bool ZipWriter::beginEntry(Entry& entry, const QString& name, Compression compression, qint64 knownSize,
                           const QDateTime& modified)
{
    if (!m_error.isEmpty())
        return false;
    entry.name = name.toUtf8();
    if (entry.name.size() > MaxNameBytes)
        return fail(QStringLiteral("the name %1… is longer than a ZIP archive allows").arg(name.left(60)));
    // The local header has room for ZIP64 sizes only if they are made now;
    // a deflated entry may come out a little larger than its content.
    const qint64 largestSize = compression == Compression::Stored ? knownSize : deflatedBound(knownSize);
    entry.zip64Sizes = largestSize > m_limits.field;
    entry.zip64Offset = m_length > m_limits.field;
    entry.offset = m_length;
    if (entry.mode == 0)
        entry.mode = name.endsWith(u'/') ? UnixFolderMode : UnixFileMode;
    if (modified.isValid())
        setDosTime(entry.dosTime, entry.dosDate, modified);
    entry.method = compression == Compression::Deflated ? MethodDeflated : MethodStored;
    // Readers take names without this flag as code page 437.
    const bool ascii = std::all_of(entry.name.cbegin(), entry.name.cend(), [](char c) { return uchar(c) < 0x80; });
    entry.flags = ascii ? 0 : Utf8NameFlag;
    // Checksum and sizes are placeholders until the content has been written.
    return write(entry.localHeader());
}

bool ZipWriter::endEntry(Entry& entry)
{
    if (entry.compressedSize > m_limits.field && !entry.zip64Sizes)
        return fail(grew(entry.name));
    // The checksum, then the sizes: in the plain fields beside it, or in the
    // ZIP64 extra field after the name.
    QByteArray fields;
    put32(fields, entry.crc);
    if (!entry.zip64Sizes) {
        put32(fields, quint32(entry.compressedSize));
        put32(fields, quint32(entry.uncompressedSize));
    }
    if (!patch(entry.offset + LocalCrcOffset, fields))
        return false;
    if (entry.zip64Sizes && !patch(entry.offset + LocalHeaderSize + entry.name.size() + 4, entry.zip64Extra(false).sliced(4)))
        return false;
    m_entries.append(entry);
    return true;
}

bool ZipWriter::write(QByteArrayView bytes)
{
    if (!m_error.isEmpty())
        return false;
    m_pending.append(bytes.data(), bytes.size());
    m_length += bytes.size();
    return m_pending.size() < FlushAt || flush();
}

bool ZipWriter::flush()
{
    // A file on a full disk takes part of the bytes without a word; writing
    // the rest then fails with the system's reason.
    for (qsizetype written = 0; written < m_pending.size();) {
        const qint64 count = m_out->write(m_pending.constData() + written, m_pending.size() - written);
        if (count <= 0)
            return fail(QStringLiteral("cannot write the archive: %1").arg(m_out->errorString()));
        written += count;
    }
    m_pending.resize(0);
    return true;
}

bool ZipWriter::patch(qint64 offset, QByteArrayView bytes)
{
    const qint64 pendingStart = m_length - m_pending.size();
    if (offset >= pendingStart) {
        std::copy(bytes.begin(), bytes.end(), m_pending.begin() + (offset - pendingStart));
        return true;
    }
    const bool patched = flush() && m_out->seek(m_base + offset)
        && m_out->write(bytes.data(), bytes.size()) == bytes.size()
        && m_out->seek(m_base + m_length);
    return patched || fail(QStringLiteral("cannot write the archive: %1").arg(m_out->errorString()));
}

bool ZipWriter::fail(const QString& error)
{
    if (m_error.isEmpty())
        m_error = error;
    return false;
}
