#include "ProjectZip.h"

#include "AtomicFile.h"
#include "ProjectCopy.h"
#include "ZipWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Backups {

namespace {

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// One name of a folder of the archive, found in the project, in the overlay
// or in both (an empty path where it is not).
struct Item {
    QString name;
    QFileInfo live;
    QFileInfo overlay;
};

QFileInfoList entriesOf(const QString& folder)
{
    if (folder.isEmpty())
        return {};
    return QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                      QDir::NoSort);
}

// The names of one folder in name order: the project's, without the atomic
// writer's temporaries (nor, at the top, what the consistent copy holds),
// together with the overlay's.
std::vector<Item> listFolder(const QString& live, const QString& overlay, bool top)
{
    std::map<QString, Item> items;
    for (const QFileInfo& entry : entriesOf(live)) {
        const QString name = entry.fileName();
        if (!AtomicFile::isTemporaryName(name) && !(top && isInConsistentCopy(name)))
            items[name].live = entry;
    }
    for (const QFileInfo& entry : entriesOf(overlay))
        items[entry.fileName()].overlay = entry;
    std::vector<Item> listing;
    listing.reserve(items.size());
    for (auto& [name, item] : items) {
        item.name = name;
        listing.push_back(std::move(item));
    }
    return listing;
}

QDateTime modifiedAt(const struct stat& status)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1000000);
}

// Adds a file of the project as it is when opened. One that went away, or
// that is no longer a plain file, is passed over; opening never blocks, even
// on a pipe that took the file's place.
QString addProjectFile(ZipWriter& zip, const QString& name, const QString& path)
{
    const int handle = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (handle < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR || error == ELOOP)
            return {};
        return QStringLiteral("cannot read %1: %2").arg(path, systemReason(error));
    }
    struct stat status {};
    if (::fstat(handle, &status) != 0 || !S_ISREG(status.st_mode)) {
        const int error = S_ISREG(status.st_mode) ? errno : 0;
        ::close(handle);
        return error == 0 ? QString() : QStringLiteral("cannot read %1: %2").arg(path, systemReason(error));
    }
    QFile file;
    file.setFileName(path);
    if (!file.open(handle, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(handle);
        return QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
    }
    zip.addFile(name, file, ZipWriter::Compression::Deflated, modifiedAt(status));
    return {};
}

}  // namespace

QString writeProjectZip(const QString& project, const QString& overlay, const QString& path, const QDateTime& dated,
                        const std::atomic<bool>* stop)
{
    QFile file(path);
    // Unbuffered: the writer gathers large writes itself, and a failed one
    // is known with the system's reason.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
    ZipWriter zip(file);
    zip.setStopRequest(stop);
    struct Open {
        QString live;  // the project's folder of this name, when it has one
        std::vector<Item> items;
        size_t next = 0;
        QString prefix;
    };
    std::vector<Open> open;  // the folders entered, outermost first
    const auto enter = [&](const QString& live, const QString& overlay, const QString& prefix, bool top) {
        const QFileInfo folder(live.isEmpty() ? overlay : live);
        zip.addFolder(prefix, folder.lastModified());
        open.push_back({live, listFolder(live, overlay, top), 0, prefix});
    };
    enter(project, overlay, QFileInfo(project).fileName() + u'/', true);
    while (!open.empty()) {
        if (stop && stop->load())
            return QStringLiteral("the backup was stopped");
        Open& current = open.back();
        if (current.next == current.items.size()) {
            open.pop_back();
            continue;
        }
        const Item item = current.items[current.next++];
        const QString name = current.prefix + item.name;
        if (!item.overlay.filePath().isEmpty()) {
            // The overlay's folder takes in the project's of that name (its
            // date too, as the copy's changed when it was made); its file
            // takes the place of the project's.
            if (item.overlay.isDir()) {
                const QFileInfo live(QDir(current.live).filePath(item.name));
                const bool liveFolder = !current.live.isEmpty() && live.isDir() && !live.isSymLink();
                enter(liveFolder ? live.filePath() : QString(), item.overlay.filePath(), name + u'/', false);
            } else if (item.overlay.isFile()) {
                zip.addFile(name, item.overlay.filePath(), ZipWriter::Compression::Deflated,
                            item.overlay.lastModified());
            }
            continue;
        }
        if (item.live.isSymLink())
            continue;
        if (item.live.isDir())
            enter(item.live.filePath(), {}, name + u'/', false);
        else if (item.live.isFile()) {
            if (const QString error = addProjectFile(zip, name, item.live.filePath()); !error.isEmpty())
                return error;
        }
    }
    const ZipWriter::Result result = zip.finish();
    if (!result.ok())
        return QStringLiteral("%1 (%2)").arg(result.error, path);
    if (::fdatasync(file.handle()) != 0)
        return QStringLiteral("cannot sync %1: %2").arg(path, systemReason(errno));
    if (!file.setFileTime(dated, QFileDevice::FileModificationTime))
        return QStringLiteral("cannot date %1: %2").arg(path, file.errorString());
    return {};
}

}  // namespace Backups
