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

// 0xFFFFFFFF in a size or offset tells readers to look for ZIP64 fields, so
// the largest value this writer may record is one less.
constexpr qint64 MaxField = 0xFFFFFFFE;
constexpr qsizetype MaxNameBytes = 0xFFFF;

constexpr qint64 LocalHeaderSize = 30;
constexpr qint64 LocalCrcOffset = 14;
constexpr qint64 ReadChunk = 1 << 20;

constexpr quint32 LocalSignature = 0x04034b50;
constexpr quint32 CentralSignature = 0x02014b50;
constexpr quint32 EndSignature = 0x06054b50;
constexpr quint16 Version = 20;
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

QString tooLarge(const QByteArray& name)
{
    return QStringLiteral("%1 is 4 GiB or larger, more than a ZIP archive can hold")
        .arg(QString::fromUtf8(name));
}

}  // namespace

// The fields local and central headers share, from "version needed to
// extract" to "extra field length".
void ZipWriter::Entry::putSharedFields(QByteArray& out) const
{
    put16(out, Version);
    put16(out, flags);
    put16(out, method);
    put16(out, dosTime);
    put16(out, dosDate);
    put32(out, crc);
    put32(out, quint32(compressedSize));
    put32(out, quint32(uncompressedSize));
    put16(out, quint16(name.size()));
    put16(out, 0);  // extra field length
}

QByteArray ZipWriter::Entry::localHeader() const
{
    QByteArray out;
    put32(out, LocalSignature);
    putSharedFields(out);
    return out + name;
}

QByteArray ZipWriter::Entry::centralHeader() const
{
    QByteArray out;
    put32(out, CentralSignature);
    // Made by version 2.0 on Unix: readers take the names as they stand and
    // restore each entry's mode from the external attributes.
    put16(out, quint16(UnixHost << 8 | Version));
    putSharedFields(out);
    put16(out, 0);  // comment length
    put16(out, 0);  // disk number
    put16(out, 0);  // internal attributes
    // The high half is the Unix mode; the low half the MS-DOS folder flag.
    put32(out, mode << 16 | (name.endsWith('/') ? DosFolderFlag : 0u));
    put32(out, quint32(offset));
    return out + name;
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
        if (m_entry.uncompressedSize > MaxField)
            return m_zip.fail(tooLarge(m_entry.name));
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
    Entry entry;
    entry.mode = UnixFileType | unixPermissions(file.permissions());
    if (!beginEntry(entry, name, compression, file.size(), modified))
        return;
    EntryStream stream(*this, entry);
    QByteArray chunk(ReadChunk, Qt::Uninitialized);
    for (;;) {
        const qint64 count = file.read(chunk.data(), chunk.size());
        if (count < 0) {
            fail(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
            return;
        }
        if (count == 0)
            break;
        if (!stream.write(QByteArrayView(chunk.constData(), count)))
            return;
        if (m_stop && m_stop->load(std::memory_order_relaxed)) {
            fail(QStringLiteral("the archive was stopped while %1 was added").arg(path));
            return;
        }
    }
    if (stream.finish())
        endEntry(entry);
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
    const qint64 size = m_length - start;
    if (size > MaxField)
        return {{}, QStringLiteral("the archive's directory would reach 4 GiB, more than a ZIP archive can hold")};

    QByteArray end;
    put32(end, EndSignature);
    put16(end, 0);  // this disk
    put16(end, 0);  // disk of the central directory
    put16(end, quint16(m_entries.size()));
    put16(end, quint16(m_entries.size()));
    put32(end, quint32(size));
    put32(end, quint32(start));
    put16(end, 0);  // comment length
    if (!write(end))
        return {{}, m_error};
    // A file keeps the last bytes in its buffer: an archive is only whole
    // once they are written, and a full disk shows only then.
    if (auto* file = qobject_cast<QFileDevice*>(m_out); file && (!file->flush() || file->error() != QFileDevice::NoError))
        return {{}, QStringLiteral("cannot write the archive: %1").arg(file->errorString())};
    return {m_buffer ? m_buffer->data() : QByteArray(), {}};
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
    if (m_entries.size() >= MaxEntries)
        return fail(QStringLiteral("a ZIP archive holds at most %1 entries").arg(MaxEntries));
    if (entry.name.size() > MaxNameBytes)
        return fail(QStringLiteral("the name %1… is longer than a ZIP archive allows").arg(name.left(60)));
    if (knownSize > MaxField)
        return fail(tooLarge(entry.name));
    // A stored entry's end is known now; a deflated one is checked once written.
    const qint64 knownEnd = m_length + LocalHeaderSize + entry.name.size()
        + (compression == Compression::Stored ? knownSize : 0);
    if (knownEnd > MaxField)
        return fail(QStringLiteral("adding %1 would make the archive 4 GiB or larger, more than a ZIP archive can hold").arg(name));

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
    if (entry.offset + LocalHeaderSize + entry.name.size() + entry.compressedSize > MaxField)
        return fail(QStringLiteral("adding %1 made the archive 4 GiB or larger, more than a ZIP archive can hold")
                        .arg(QString::fromUtf8(entry.name)));
    QByteArray sizes;
    put32(sizes, entry.crc);
    put32(sizes, quint32(entry.compressedSize));
    put32(sizes, quint32(entry.uncompressedSize));
    if (!patch(entry.offset + LocalCrcOffset, sizes))
        return false;
    m_entries.append(entry);
    return true;
}

bool ZipWriter::write(QByteArrayView bytes)
{
    // A file on a full disk takes part of the bytes without a word; writing
    // the rest then fails with the system's reason.
    for (qsizetype written = 0; written < bytes.size();) {
        const qint64 count = m_out->write(bytes.data() + written, bytes.size() - written);
        if (count <= 0)
            return fail(QStringLiteral("cannot write the archive: %1").arg(m_out->errorString()));
        written += count;
    }
    m_length += bytes.size();
    return true;
}

bool ZipWriter::patch(qint64 offset, QByteArrayView bytes)
{
    const bool patched = m_out->seek(m_base + offset)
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
