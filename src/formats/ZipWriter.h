#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QString>

#include <atomic>
#include <memory>

class QBuffer;
class QFile;
class QIODevice;

// Writes a ZIP archive (PKWARE APPNOTE): local headers and entry bytes in
// the order added, then the central directory and the end record. Entries
// are dated 1 January 1980 unless a time is given (in local time, to the
// two seconds the format holds), so a package written twice is
// the same byte for byte. Entries are recorded as made on Unix with their
// modes: 0644 for data, 0755 for folders, and a file's own permissions, so
// an executable stays executable. (Debian's unzip reads the names of entries
// made on FAT as code page 437 whatever their UTF-8 flag says.)
//
// The package writers build small archives in memory from stored entries;
// a folder archive streams deflated files to a device instead, so nothing
// larger than one read chunk is held at a time.
//
// ZIP64 records are written only where a value does not fit the plain
// fields: more than 65,534 entries (0xFFFF already means "see ZIP64"), a
// size or an offset of 4 GiB or more. An archive within those limits is plain
// ZIP, as packages must be. A failure (a name too long, a file that cannot be
// read or written) sticks: later additions are ignored and finish() reports it.
class ZipWriter {
public:
    enum class Compression { Stored, Deflated };

    // The largest values the plain fields record; past them the writer turns
    // to ZIP64 records. Tests lower them to reach those records without
    // writing gigabytes.
    struct PlainLimits {
        qsizetype entries = 0xFFFE;
        qint64 field = 0xFFFFFFFE;  // sizes and offsets
    };

    struct Result {
        QByteArray bytes;  // the archive, when it was built in memory
        QString error;     // empty on success

        bool ok() const { return error.isEmpty(); }
    };

    // Builds the archive in memory; finish() returns it.
    ZipWriter();
    // Streams the archive to an open, writable and seekable device, starting
    // at its current position.
    explicit ZipWriter(QIODevice& output);
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // `name` is a path with "/" separators and no leading "/"; a name ending
    // in "/" with no content records a folder.
    void addText(const QString& name, const QString& text, Compression compression = Compression::Stored);
    void addData(const QString& name, QByteArrayView bytes, Compression compression = Compression::Stored);
    // Reads the file in chunks as it writes the entry.
    void addFile(const QString& name, const QString& path, Compression compression,
                 const QDateTime& modified = {});
    // The same for a file the caller has opened for reading.
    void addFile(const QString& name, QFile& file, Compression compression, const QDateTime& modified = {});
    // Records a folder; `name` ends in "/".
    void addFolder(const QString& name, const QDateTime& modified = {});

    // A file's entry made ready on any thread (checksummed, and deflated when
    // asked), so that a folder archive compresses on several threads while
    // one writes the entries in order with addPrepared().
    class Prepared {
    public:
        // `unixMode` gives the file's permission bits (st_mode & 0777).
        static Prepared of(QByteArrayView content, Compression compression, quint32 unixMode,
                           const QDateTime& modified = {});
        qint64 storedSize() const { return m_stored.size(); }

    private:
        friend class ZipWriter;
        QByteArray m_stored;  // the content as the archive holds it
        quint32 m_crc = 0;
        qint64 m_size = 0;
        Compression m_compression = Compression::Stored;
        quint32 m_mode = 0;
        quint16 m_dosTime = 0;
        quint16 m_dosDate = 0x0021;
    };
    void addPrepared(const QString& name, const Prepared& prepared);

    // The central directory lists the entries in the order they were added.
    // A caller that writes one entry later than its place (one whose content
    // must be taken last) moves its record back there, and one that finds
    // an entry should not have been archived after all takes its record out
    // (its bytes stay behind, unlisted, as readers expect of unlisted space).
    qsizetype entryCount() const { return m_entries.size(); }
    void moveLastEntry(qsizetype to);
    bool removeEntry(const QString& name);

    // Once `stop` is set (on any thread), the writer fails as soon as it has
    // written the chunk at hand, inside a large file too.
    void setStopRequest(const std::atomic<bool>* stop) { m_stop = stop; }
    // Before the first entry.
    void setPlainLimits(PlainLimits limits) { m_limits = limits; }

    // Writes the central directory and the end record and, for a file,
    // flushes it: success means every byte reached the file. The writer is
    // not used afterwards.
    Result finish();

    static quint32 crc32(QByteArrayView bytes);

private:
    struct Entry {
        QByteArray name;
        quint16 flags = 0;
        quint16 method = 0;
        quint16 dosTime = 0;
        quint16 dosDate = 0x0021;  // 1 January 1980
        quint32 mode = 0;  // Unix file type and permissions
        quint32 crc = 0;
        qint64 compressedSize = 0;
        qint64 uncompressedSize = 0;
        qint64 offset = 0;
        // Sizes in a ZIP64 field of the local header and the central record,
        // decided before the content is written.
        bool zip64Sizes = false;
        bool zip64Offset = false;

        QByteArray localHeader() const;
        QByteArray centralHeader() const;
        QByteArray zip64Extra(bool withOffset) const;

    private:
        void putSharedFields(QByteArray& out, qsizetype extraLength, bool zip64) const;
    };
    class EntryStream;

    bool beginEntry(Entry& entry, const QString& name, Compression compression, qint64 knownSize,
                    const QDateTime& modified = {});
    bool endEntry(Entry& entry);
    bool writeEndRecords(qint64 directoryStart, qint64 directorySize);
    bool write(QByteArrayView bytes);
    bool flush();
    bool patch(qint64 offset, QByteArrayView bytes);
    bool fail(const QString& error);

    std::unique_ptr<QBuffer> m_buffer;  // the in-memory archive, if any
    QIODevice* m_out = nullptr;
    qint64 m_base = 0;    // device position where the archive starts
    qint64 m_length = 0;  // bytes of the archive written so far
    // The last of them, not yet handed to the device: the archive leaves in
    // large writes, and a local header is mostly completed in memory.
    QByteArray m_pending;
    QByteArray m_chunk;   // the read buffer of addFile
    QList<Entry> m_entries;
    QString m_error;
    const std::atomic<bool>* m_stop = nullptr;
    PlainLimits m_limits;
};
