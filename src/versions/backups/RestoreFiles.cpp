#include "RestoreFiles.h"

#include "FolderTree.h"
#include "JsonText.h"
#include "ProjectManifest.h"
#include "ProjectPaths.h"
#include "StrictUtf8.h"
#include "TemporaryWork.h"
#include "ZipReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace RestoreFiles {

namespace {

constexpr qsizetype IdentifierLength = 36;
// What a file takes on disk at the least, rounded up to.
constexpr qint64 BlockSize = 4096;
// Entries up to this size are read whole, larger ones pass through in pieces.
constexpr qint64 WholeEntryLimit = qint64(16) << 20;

const QString ManifestName = QStringLiteral("project.json");
const QString HiddenFolderName = QStringLiteral(".tarnwicket");
const QString ManifestBackupName = HiddenFolderName + QStringLiteral("/project.backup.json");
const QString LibraryTagsName = HiddenFolderName + QStringLiteral("/library-tags.json");
const QString SheetsFolderName = QStringLiteral("sheets");

QString tr(const char* text)
{
    return QCoreApplication::translate("Restore", text);
}

Result failed(Failure::Kind kind, const QString& message)
{
    return {std::nullopt, {kind, message}};
}

Result unreadable()
{
    return failed(Failure::Kind::Unreadable, tr(UnreadableMessage));
}

Result damaged(const QString& entry)
{
    return failed(Failure::Kind::DamagedEntry, tr(DamagedEntryMessage).arg(entry));
}

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Whether a UUID in its text form (any case) starts here; `at` has room for one.
bool identifierAt(const char* at)
{
    if (at[8] != '-' || at[13] != '-' || at[18] != '-' || at[23] != '-')
        return false;
    for (qsizetype i = 0; i < IdentifierLength; ++i) {
        if (i != 8 && i != 13 && i != 18 && i != 23 && !isHex(at[i]))
            return false;
    }
    return true;
}

// Renews identifiers in a text that comes in pieces: what could still be the
// start of an identifier is held back until the next piece shows.
class IdentifierStream {
public:
    explicit IdentifierStream(const QHash<QByteArray, QByteArray>& identifiers) : m_identifiers(identifiers) {}

    // What of the text so far is settled. An identifier is looked for only
    // where a hyphen stands at its ninth character.
    QByteArray feed(QByteArrayView piece)
    {
        m_pending.append(piece);
        const char* text = m_pending.constData();
        const qsizetype size = m_pending.size();
        QByteArray out;
        qsizetype copied = 0;
        qsizetype at = 0;  // where an identifier may still start
        for (;;) {
            const void* hyphen = at + 8 < size ? std::memchr(text + at + 8, '-', size_t(size - at - 8)) : nullptr;
            if (!hyphen) {
                // Nothing before the last eight bytes can start one.
                at = std::max(at, size - 8);
                break;
            }
            const qsizetype start = static_cast<const char*>(hyphen) - text - 8;
            if (start + IdentifierLength > size) {
                at = start;  // the next piece decides
                break;
            }
            if (!identifierAt(text + start)) {
                at = start + 1;
                continue;
            }
            const auto replacement = m_identifiers.constFind(QByteArray(text + start, IdentifierLength).toUpper());
            if (replacement != m_identifiers.cend()) {
                out.append(text + copied, start - copied);
                out.append(*replacement);
                copied = start + IdentifierLength;
            }
            at = start + IdentifierLength;
        }
        at = std::max<qsizetype>(at, 0);
        out.append(text + copied, std::max<qsizetype>(at - copied, 0));
        m_pending.remove(0, std::max(at, copied));
        return out;
    }

    QByteArray finish()
    {
        QByteArray rest = std::move(m_pending);
        m_pending.clear();
        return rest;
    }

private:
    const QHash<QByteArray, QByteArray>& m_identifiers;
    QByteArray m_pending;
};

// The parts an entry name may be written under, or nothing when the entry
// is skipped: folders, resource forks and Finder files, and any name that
// could reach outside the folder it is unpacked into.
std::optional<QStringList> entryParts(const QString& name)
{
    if (name.endsWith(u'/') || name.contains(QChar(0)))
        return std::nullopt;
    const QStringList parts = name.split(u'/', Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return std::nullopt;
    for (const QString& part : parts) {
        if (part == u"." || part == u".." || part == u"__MACOSX" || part == u".DS_Store" || part.startsWith(u"._"))
            return std::nullopt;
    }
    return parts;
}

// The manifest's "title", when it is a JSON object with a string there.
std::optional<QString> manifestTitle(const QByteArray& manifest)
{
    const QJsonValue title = QJsonDocument::fromJson(manifest).object().value(QStringLiteral("title"));
    return title.isString() ? std::optional(title.toString()) : std::nullopt;
}

// The tag colours the backup carries; none when its file does not hold an
// object of strings.
QMap<QString, QString> tagColorsOf(const QByteArray& bytes)
{
    const QJsonObject object =
        QJsonDocument::fromJson(bytes).object().value(QStringLiteral("colors")).toObject();
    QMap<QString, QString> colors;
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isString())
            return {};
        colors.insert(it.key(), it.value().toString());
    }
    return colors;
}

// The archive's own name without the date a backup adds to it.
QString archiveName(const QString& archive)
{
    static const QRegularExpression dated(
        QStringLiteral("\\s*\\d{4}-\\d{2}-\\d{2} \\d{2}\\.\\d{2}(\\.\\d{2})?( \\d+)?$"));
    const QString name = ProjectPaths::withoutExtension(QFileInfo(archive).fileName());
    const QString undated = QString(name).remove(dated).trimmed();
    return undated.isEmpty() ? name : undated;
}

bool isTextFile(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return false;
    const QStringView suffix = QStringView(name).sliced(dot + 1);
    return suffix.compare(u"json", Qt::CaseInsensitive) == 0 || suffix.compare(u"html", Qt::CaseInsensitive) == 0
        || suffix.compare(u"txt", Qt::CaseInsensitive) == 0;
}

// The archive as the restore sees it: the entries it may write, by the path
// they take (where two entries take one path, the later), and the folders
// those paths and the folder entries make.
struct Layout {
    QList<std::pair<QString, QString>> files;  // path, entry name; in the directory's order
    QHash<QString, QString> entryOf;           // path to entry name
    QSet<QString> folders;
    // The first path two entries take ("a//b" and "a/b"): the restore is refused.
    std::optional<QString> takenTwice;
    // The files left out for a ".." in their name, by their last part.
    QMultiHash<QString, QString> leadingOutside;

    explicit Layout(const ZipReader& zip)
    {
        for (const QString& name : zip.names()) {
            const bool folder = name.endsWith(u'/');
            const std::optional<QStringList> parts = entryParts(folder ? name.chopped(1) : name);
            if (!parts) {
                if (!folder && name.split(u'/').contains(QStringLiteral("..")))
                    leadingOutside.insert(name.section(u'/', -1), name);
                continue;
            }
            const QString path = parts->join(u'/');
            for (qsizetype slash = path.indexOf(u'/'); slash > 0; slash = path.indexOf(u'/', slash + 1))
                folders.insert(path.left(slash));
            if (folder) {
                folders.insert(path);
                continue;
            }
            if (entryOf.contains(path) && !takenTwice)
                takenTwice = path;
            if (entryOf.contains(path))
                files.removeIf([&](const auto& file) { return file.first == path; });
            files.append({path, name});
            entryOf.insert(path, name);
        }
    }
};

// Reads the entries that decide what the archive holds: a failure names
// the entry.
struct ArchiveReading {
    const ZipReader& zip;
    const Layout& layout;
    std::optional<QString> damagedEntry;

    // The bytes at a path; nothing when there is no file there or it is
    // damaged (noted).
    std::optional<QByteArray> file(const QString& path)
    {
        const auto name = layout.entryOf.constFind(path);
        if (name == layout.entryOf.cend())
            return std::nullopt;
        ZipReader::EntryData read = zip.read(*name);
        if (!read.bytes && !damagedEntry)
            damagedEntry = *name;
        return std::move(read.bytes);
    }

    // Whether the folder at `prefix` ("" or "Name/") holds a Tarnwicket
    // project: its manifest or the backup copy of it decodes; or, with a
    // manifest that does not, it has both the sheets a project can be
    // recovered from and the hidden folder every project keeps. Another
    // program's "project.json" beside a "sheets" folder makes none of these.
    bool holdsProject(const QString& prefix)
    {
        if (!layout.entryOf.contains(prefix + ManifestName))
            return false;
        if (const auto manifest = file(prefix + ManifestName); manifest && ProjectManifest::decode(*manifest))
            return true;
        if (const auto backup = file(prefix + ManifestBackupName); backup && ProjectManifest::decode(*backup))
            return true;
        return layout.folders.contains(prefix + SheetsFolderName) && layout.folders.contains(prefix + HiddenFolderName);
    }

    // The folder holding the project, as a prefix of paths: the top of the
    // archive or one of its visible folders there; nothing deeper is searched.
    std::optional<QString> projectPrefix()
    {
        if (holdsProject(QString()))
            return QString();
        QStringList tops;
        for (const QString& folder : layout.folders) {
            if (!folder.contains(u'/') && !folder.startsWith(u'.'))
                tops.append(folder);
        }
        tops.sort();
        for (const QString& top : std::as_const(tops)) {
            if (holdsProject(top + u'/'))
                return top + u'/';
        }
        return std::nullopt;
    }
};

// Writes the project's entries below one folder, each folder made once.
class Writer {
public:
    Writer(const ZipReader& zip, const QString& root, const QHash<QByteArray, QByteArray>& identifiers)
        : m_zip(zip), m_root(root), m_identifiers(identifiers)
    {
    }

    // The failure, or empty; `damaged` is set when the entry is what failed.
    QString write(const QString& relative, const QString& entryName, bool& damaged)
    {
        const QString path = m_root + u'/' + renewedPath(relative);
        if (const QString error = makeFolder(path.left(path.lastIndexOf(u'/'))); !error.isEmpty())
            return error;
        const QByteArray encoded = QFile::encodeName(path);
        const int file = ::open(encoded.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (file < 0)
            return cannotWrite(path, errno);
        QString error;
        const bool text = isTextFile(relative) && !m_identifiers.isEmpty();
        const ZipReader::Entry& entry = m_zip.entries().value(entryName);
        int writeError = 0;
        const auto put = [&](QByteArrayView bytes) {
            for (qsizetype written = 0; written < bytes.size();) {
                const ssize_t count = ::write(file, bytes.data() + written, size_t(bytes.size() - written));
                if (count < 0 && errno == EINTR)
                    continue;
                if (count < 0) {
                    writeError = errno;
                    return false;
                }
                written += count;
            }
            return true;
        };
        if (entry.unpackedSize() <= WholeEntryLimit) {
            ZipReader::EntryData read = m_zip.read(entryName);
            if (!read.bytes) {
                damaged = true;
            } else if (text) {
                IdentifierStream renewed(m_identifiers);
                QByteArray out = renewed.feed(*read.bytes);
                out += renewed.finish();
                put(out);
            } else {
                put(*read.bytes);
            }
        } else {
            IdentifierStream renewed(m_identifiers);
            const QString readError = m_zip.readInto(entryName, [&](QByteArrayView piece) {
                return text ? put(renewed.feed(piece)) : put(piece);
            });
            if (readError.isEmpty() && text)
                put(renewed.finish());
            damaged = !readError.isEmpty() && writeError == 0;
        }
        if (::close(file) != 0 && writeError == 0)
            writeError = errno;
        if (writeError != 0)
            error = cannotWrite(path, writeError);
        return error;
    }

private:
    static QString cannotWrite(const QString& path, int error)
    {
        return QStringLiteral("cannot write %1: %2").arg(path, systemReason(error));
    }

    // Every part named by an identifier of the manifest takes the new one
    // (with its extension).
    QString renewedPath(const QString& relative) const
    {
        if (m_identifiers.isEmpty())
            return relative;
        QStringList parts = relative.split(u'/');
        for (QString& part : parts) {
            const QString base = ProjectPaths::withoutExtension(part);
            if (base.size() != IdentifierLength)
                continue;
            const auto renewed = m_identifiers.constFind(base.toUpper().toLatin1());
            if (renewed != m_identifiers.cend())
                part = QString::fromLatin1(*renewed) + part.mid(base.size());
        }
        return parts.join(u'/');
    }

    QString makeFolder(const QString& folder)
    {
        if (folder.size() <= m_root.size() || m_made.contains(folder))
            return {};
        if (const QString error = makeFolder(folder.left(folder.lastIndexOf(u'/'))); !error.isEmpty())
            return error;
        if (::mkdir(QFile::encodeName(folder).constData(), 0777) != 0) {
            const int error = errno;
            struct stat status {};
            if (error != EEXIST || ::lstat(QFile::encodeName(folder).constData(), &status) != 0 || !S_ISDIR(status.st_mode))
                return QStringLiteral("cannot make the folder %1: %2").arg(folder, systemReason(error == EEXIST ? ENOTDIR : error));
        }
        m_made.insert(folder);
        return {};
    }

    const ZipReader& m_zip;
    const QString m_root;
    const QHash<QByteArray, QByteArray>& m_identifiers;
    QSet<QString> m_made;
};

QHash<QByteArray, QByteArray> newIdentifiers(const QByteArray& manifest)
{
    QHash<QByteArray, QByteArray> identifiers;
    for (qsizetype at = 0; at + IdentifierLength <= manifest.size(); ++at) {
        if (!identifierAt(manifest.constData() + at))
            continue;
        const QByteArray old = QByteArray(manifest.constData() + at, IdentifierLength).toUpper();
        if (!identifiers.contains(old))
            identifiers.insert(old, JsonText::uuidText(QUuid::createUuid()).toLatin1());
        at += IdentifierLength - 1;
    }
    return identifiers;
}

QString dataSize(qint64 bytes)
{
    return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

}  // namespace

std::optional<qint64> freeSpace(const QString& folder)
{
    struct statvfs status {};
    if (::statvfs(QFile::encodeName(folder).constData(), &status) != 0)
        return std::nullopt;
    return qint64(status.f_bavail) * qint64(status.f_frsize);
}

Result unpack(const QString& archive, const Options& options)
{
    // Mapped, not copied: an archive can be large.
    QFile file(archive);
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
        return unreadable();
    const uchar* mapped = file.map(0, file.size());
    const QByteArray bytes = mapped ? QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), file.size())
                                    : file.readAll();
    // No budget of the reader's own: what the archive unpacks to is bounded
    // by the room on the disks below, and each entry by its recorded size.
    const ZipReader::Opened opened = ZipReader::open(bytes, ZipReader::noBudget);
    if (!opened.reader) {
        if (!opened.entry.isEmpty())
            return failed(Failure::Kind::EntryTooLarge, tr(EntryTooLargeMessage).arg(opened.entry));
        if (opened.refusal == ZipReader::Opened::Refusal::Incomplete)
            return failed(Failure::Kind::Incomplete, tr(IncompleteMessage));
        return unreadable();
    }
    const ZipReader& zip = *opened.reader;
    // Which of two entries of one name is the project's cannot be told.
    if (!zip.repeatedNames().isEmpty())
        return failed(Failure::Kind::RepeatedEntry, tr(RepeatedEntryMessage).arg(zip.repeatedNames().first()));

    const Layout layout(zip);
    if (layout.takenTwice)
        return failed(Failure::Kind::RepeatedEntry, tr(RepeatedEntryMessage).arg(*layout.takenTwice));
    ArchiveReading reading{zip, layout, std::nullopt};
    const std::optional<QString> prefix = reading.projectPrefix();
    if (reading.damagedEntry)
        return damaged(*reading.damagedEntry);
    if (!prefix)
        return failed(Failure::Kind::NotAProject, tr(NotAProjectMessage));

    const std::optional<QByteArray> manifest = reading.file(*prefix + ManifestName);
    if (!manifest)
        return damaged(layout.entryOf.value(*prefix + ManifestName));
    if (!StrictUtf8::decode(*manifest))
        return failed(Failure::Kind::File, QStringLiteral("%1 is not UTF-8 text").arg(layout.entryOf.value(*prefix + ManifestName)));

    Unpacked unpacked;
    if (const std::optional<QString> title = manifestTitle(*manifest)) {
        unpacked.title = *title;
    } else if (const auto backup = reading.file(*prefix + ManifestBackupName);
               const auto decoded = backup ? ProjectManifest::decode(*backup) : std::nullopt) {
        unpacked.title = decoded->title;
    } else {
        unpacked.title = prefix->isEmpty() ? archiveName(archive) : prefix->chopped(1);
    }
    // The library's own file never reaches the restored project.
    const QString tagsPath = *prefix + LibraryTagsName;
    if (layout.entryOf.contains(tagsPath)) {
        if (const std::optional<QByteArray> tags = reading.file(tagsPath))
            unpacked.tagColors = tagColorsOf(*tags);
    }
    if (reading.damagedEntry)
        return damaged(*reading.damagedEntry);
    // A sheet of the manifest whose file is there only under a name no
    // restore writes would come back missing: the backup is damaged.
    if (const std::optional<ProjectManifest> decoded = ProjectManifest::decode(*manifest)) {
        for (const QString& sheetFile : decoded->sheetFileNames()) {
            if (layout.entryOf.contains(*prefix + SheetsFolderName + u'/' + sheetFile))
                continue;
            if (const auto outside = layout.leadingOutside.constFind(sheetFile); outside != layout.leadingOutside.cend())
                return failed(Failure::Kind::DamagedEntry, tr(SheetOutsideMessage).arg(*outside));
        }
    }

    // What the project takes on disk, known from the directory before
    // anything is written; a size no data could give is refused here.
    QList<std::pair<QString, QString>> project;
    qint64 needed = 0;
    for (const auto& [path, name] : layout.files) {
        if (!path.startsWith(*prefix) || path == tagsPath)
            continue;
        const ZipReader::Entry& entry = zip.entries().value(name);
        if (!entry.sizeCanBeTrue())
            return failed(Failure::Kind::EntryTooLarge, tr(EntryTooLargeMessage).arg(name));
        needed += (entry.unpackedSize() + BlockSize - 1) / BlockSize * BlockSize + BlockSize;
        project.append({path.mid(prefix->size()), name});
    }
    for (const QString& folder : {QDir::tempPath(), options.library}) {
        if (folder.isEmpty() || !options.freeSpace)
            continue;
        const std::optional<qint64> free = options.freeSpace(folder);
        if (free && *free < needed)
            return failed(Failure::Kind::NoSpace,
                          tr(NoSpaceMessage).arg(dataSize(needed), dataSize(*free), QDir::toNativeSeparators(folder)));
    }

    const TemporaryWork::Folder made = TemporaryWork::makeTemporaryFolder(TemporaryWork::Kind::Restore);
    if (made.path.isEmpty())
        return failed(Failure::Kind::File, made.error);
    const QString temporary = made.path;
    auto removeTemporary = qScopeGuard([&] { FolderTree::remove(temporary); });
    const QString root = prefix->isEmpty() ? temporary : temporary + u'/' + prefix->chopped(1);
    if (root != temporary && ::mkdir(QFile::encodeName(root).constData(), 0777) != 0)
        return failed(Failure::Kind::File, QStringLiteral("cannot make the folder %1: %2").arg(root, systemReason(errno)));

    const QHash<QByteArray, QByteArray> identifiers = newIdentifiers(*manifest);
    Writer writer(zip, root, identifiers);
    for (const auto& [relative, name] : std::as_const(project)) {
        bool entryDamaged = false;
        const QString error = writer.write(relative, name, entryDamaged);
        if (entryDamaged)
            return damaged(name);
        if (!error.isEmpty())
            return failed(Failure::Kind::File, error);
    }

    unpacked.temporary = temporary;
    unpacked.folder = root;
    removeTemporary.dismiss();
    return {unpacked, {}};
}

QByteArray replaceIdentifiers(QByteArrayView text, const QHash<QByteArray, QByteArray>& identifiers, qsizetype piece)
{
    IdentifierStream renewed(identifiers);
    QByteArray out;
    if (piece <= 0)
        piece = std::max<qsizetype>(text.size(), 1);
    for (qsizetype at = 0; at < text.size(); at += piece)
        out += renewed.feed(text.sliced(at, std::min(piece, text.size() - at)));
    return out + renewed.finish();
}

}  // namespace RestoreFiles
