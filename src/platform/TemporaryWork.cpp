/*
 * Builds the names under which unfinished work lies on disk, and later reads those names back to
 * decide what may be deleted. Each new name ends in the tag from workTag(), and makerOf() parses
 * that same ending, so the prefixes, the tag and the two patterns have to change together. The
 * cleanup passes each name through makerOf() first, then checks the entry's owner, kind, age and
 * maker before it deletes anything.
 */
#include "TemporaryWork.h"

#include "FolderTree.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace TemporaryWork {

namespace {

constexpr qint64 abandonedAfterSeconds = 24 * 60 * 60;

// Without anchors of its own, since makerOf() sets it at the end of two longer patterns.
const QString uuidPattern = QStringLiteral("[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}");

// The maker's id and a fresh UUID, as every name of this file ends.
QString workTag()
{
    return QStringLiteral("%1-%2").arg(QCoreApplication::applicationPid()).arg(
        QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
}

QString prefixOf(Kind kind)
{
    switch (kind) {
    case Kind::Backup:
        return QStringLiteral("Tarnwicket Backup ");
    case Kind::Restore:
        return QStringLiteral("Tarnwicket Restore ");
    case Kind::ScrivenerImport:
        return QStringLiteral("ScrivenerImport-");
    case Kind::WordConversion:
        return QStringLiteral("Tarnwicket Word Conversion ");
    }
    Q_UNREACHABLE();
}

bool isRunning(qint64 pid)
{
    // kill() takes zero and negative numbers as process groups, so they are turned away first. The
    // cast there and back rejects a number too large for pid_t: the name pattern lets through ten
    // digits, such as 9999999999, which would otherwise be cut down to some other process's id.
    if (pid <= 0 || pid != qint64(pid_t(pid)))
        return false;
    // Another user's process answers EPERM: it runs.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

}  // namespace

Folder makeTemporaryFolder(Kind kind)
{
    const QString temporary = QDir::tempPath();
    QDir().mkpath(temporary);
    const QString path = QDir(temporary).filePath(prefixOf(kind) + workTag());
    // mkdir() fails on a name that is already taken, so a folder returned from here is newly made
    // and not one found there.
    if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0)
        return {{}, QStringLiteral("cannot make %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)))};
    return {path, {}};
}

QString stagingPath(const QString& destination)
{
    const QFileInfo target(destination);
    // For the destination "/books/Novel" and process 4242 this gives "/books/.Novel.partial-4242-"
    // and a UUID.
    return QDir(target.absolutePath()).filePath(u'.' + target.fileName() + QStringLiteral(".partial-") + workTag());
}

QString partialPath(const QString& path)
{
    return path + partialSuffix();
}

std::optional<qint64> makerOf(const QString& name)
{
    // A full UUID must follow the digits, so a bare UUID whose first group happens to be all
    // digits is not taken for a maker's id; such a name falls to the second pattern.
    static const QRegularExpression named(
        QStringLiteral("^(?:Tarnwicket (?:Backup|Restore|Word Conversion) |ScrivenerImport-|.+\\.partial-)([0-9]{1,10})-")
        + uuidPattern + u'$');
    // Names from before makers were named: the temporary folders of backups,
    // restores and Scrivener imports, and the folders staged in the library.
    // Each ends in a UUID, which no writer types; a name any writer could
    // give, such as "Tarnwicket-Drafts", never counts.
    static const QRegularExpression unnamed(
        QStringLiteral("^(?:Tarnwicket (?:Backup|Restore) |ScrivenerImport-|\\..+\\.partial-)") + uuidPattern + u'$');
    if (const QRegularExpressionMatch match = named.match(name); match.hasMatch())
        return match.captured(1).toLongLong();
    if (unnamed.match(name).hasMatch())
        return 0;
    return std::nullopt;
}

QString partialSuffix()
{
    return QStringLiteral(".partial-") + workTag();
}

QStringList removeLeftovers(const QString& folder)
{
    return removeLeftovers(folder,
                           QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
}

QStringList removeLeftovers(const QString& folder, const QStringList& names)
{
    QStringList removed;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    for (const QString& name : names) {
        const std::optional<qint64> maker = makerOf(name);
        if (!maker)
            continue;
        const QString path = QDir(folder).filePath(name);
        struct stat entry {};
        // lstat() looks at the entry itself, so a link is seen as a link and its target is never
        // judged or removed. An entry that has vanished since the listing is passed over.
        if (::lstat(QFile::encodeName(path).constData(), &entry) != 0 || entry.st_uid != ::geteuid())
            continue;
        const bool isFolder = S_ISDIR(entry.st_mode);
        if (!isFolder && !S_ISREG(entry.st_mode))
            continue;  // a link or anything else is none of ours
        const bool abandoned = now - qint64(entry.st_mtime) >= abandonedAfterSeconds;
        // A maker of 0 gives no process to ask about, so such an entry waits for its age alone. A
        // known maker that has ended makes its entry removable at once, however new it is.
        if (!abandoned && (*maker == 0 || isRunning(*maker)))
            continue;
        const bool gone = isFolder ? FolderTree::remove(path).isEmpty()
                                   : ::unlink(QFile::encodeName(path).constData()) == 0;
        // What could not be removed stays out of the list, and a later call comes upon it again.
        if (gone)
            removed.append(path);
    }
    return removed;
}

}  // namespace TemporaryWork
