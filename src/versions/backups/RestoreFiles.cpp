#include "RestoreFiles.h"

#include "FileBytes.h"
#include "FileMove.h"
#include "FileNames.h"
#include "FolderTree.h"
#include "JsonText.h"
#include "ProjectManifest.h"
#include "ProjectPaths.h"
#include "StrictUtf8.h"
#include "TemporaryWork.h"
#include "ZipReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QUuid>

#include <algorithm>
#include <cstring>

namespace RestoreFiles {

namespace {

const QRegularExpression& identifierPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}"));
    return pattern;
}

Result failed(Failure::Kind kind, const QString& message)
{
    return {std::nullopt, {kind, message}};
}

Result unreadable()
{
    return failed(Failure::Kind::Unreadable, QCoreApplication::translate("Restore", UnreadableMessage));
}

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

QString writeEntry(const QString& target, const QByteArray& bytes)
{
    if (const QString error = ProjectStore::createDirectory(QFileInfo(target).absolutePath()); !error.isEmpty())
        return QStringLiteral("cannot make the folder of %1: %2").arg(target, error);
    // No sync per file: the whole folder is synced once before it moves into
    // the library, and thrown away on any failure.
    return FileBytes::write(target, bytes);
}

// The manifest's "title", when it is a JSON object with a string there.
std::optional<QString> manifestTitle(const QByteArray& manifest)
{
    const QJsonValue title = QJsonDocument::fromJson(manifest).object().value(QStringLiteral("title"));
    return title.isString() ? std::optional(title.toString()) : std::nullopt;
}

QMap<QString, QString> archivedTagColors(const QString& projectFolder)
{
    const QString path = QDir(ProjectPaths::hiddenFolder(projectFolder)).filePath(QStringLiteral("library-tags.json"));
    QFile file(path);
    QMap<QString, QString> colors;
    if (file.open(QIODevice::ReadOnly)) {
        const QJsonValue stored = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("colors"));
        const QJsonObject object = stored.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (!it.value().isString())
                return {};
            colors.insert(it.key(), it.value().toString());
        }
        file.close();
    }
    // The library's own file never reaches the restored project.
    QFile::remove(path);
    return colors;
}

// Whether a folder holding "project.json" holds a Tarnwicket project: its
// manifest or its backup copy decodes, or it has the sheets a project can be
// recovered from. Another program's file of that name makes none of these,
// even one with a "title" of its own.
bool holdsProject(const QString& folder)
{
    const std::optional<QByteArray> bytes = FileBytes::read(ProjectPaths::manifest(folder));
    if (bytes && ProjectManifest::decode(*bytes))
        return true;
    const std::optional<QByteArray> backup = FileBytes::read(ProjectPaths::manifestBackup(folder));
    if (backup && ProjectManifest::decode(*backup))
        return true;
    const QFileInfo sheets(ProjectPaths::sheetsFolder(folder));
    return sheets.isDir() && !sheets.isSymLink();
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

// The title the project was archived under: its manifest's, else its backup
// copy's, else the name of the folder it was archived in; never the name of
// the folder it is unpacked into.
QString archivedTitle(const QString& folder, const QString& manifest, const QString& temporary, const QString& archive)
{
    if (const std::optional<QString> title = manifestTitle(manifest.toUtf8()))
        return *title;
    const std::optional<QByteArray> backup = FileBytes::read(ProjectPaths::manifestBackup(folder));
    if (const auto decoded = backup ? ProjectManifest::decode(*backup) : std::nullopt)
        return decoded->title;
    if (QDir::cleanPath(folder) != QDir::cleanPath(temporary))
        return QFileInfo(folder).fileName();
    return archiveName(archive);
}

}  // namespace

Result unpack(const QString& archive)
{
    // Mapped, not copied: an archive can be large.
    QFile file(archive);
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
        return unreadable();
    const uchar* mapped = file.map(0, file.size());
    const QByteArray bytes = mapped ? QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), file.size())
                                    : file.readAll();
    const std::optional<ZipReader> zip = ZipReader::fromData(bytes);
    if (!zip)
        return unreadable();

    const TemporaryWork::Folder made = TemporaryWork::makeTemporaryFolder(TemporaryWork::Kind::Restore);
    if (made.path.isEmpty())
        return failed(Failure::Kind::File, made.error);
    const QString temporary = made.path;
    auto removeTemporary = qScopeGuard([&] { FolderTree::remove(temporary); });

    const QString root = QDir::cleanPath(temporary) + u'/';
    for (auto entry = zip->entries().cbegin(); entry != zip->entries().cend(); ++entry) {
        const std::optional<QStringList> parts = entryParts(entry.key());
        if (!parts)
            continue;
        const QString target = QDir::cleanPath(root + parts->join(u'/'));
        if (!target.startsWith(root))
            continue;
        const std::optional<QByteArray> content = zip->data(entry.key());
        if (!content)
            return unreadable();
        if (const QString error = writeEntry(target, *content); !error.isEmpty())
            return failed(Failure::Kind::File, error);
    }

    const std::optional<QString> folder = findProjectFolder(temporary);
    if (!folder)
        return failed(Failure::Kind::NotAProject, QCoreApplication::translate("Restore", NotAProjectMessage));
    const std::optional<QString> manifest = StrictUtf8::readFile(ProjectPaths::manifest(*folder));
    if (!manifest)
        return failed(Failure::Kind::File, QStringLiteral("%1 is not UTF-8 text").arg(ProjectPaths::manifest(*folder)));

    Unpacked unpacked;
    unpacked.temporary = temporary;
    unpacked.folder = *folder;
    unpacked.title = archivedTitle(*folder, *manifest, temporary, archive);
    unpacked.tagColors = archivedTagColors(*folder);
    if (const QString error = renewIdentifiers(*folder, *manifest); !error.isEmpty())
        return failed(Failure::Kind::File, error);
    removeTemporary.dismiss();
    return {unpacked, {}};
}

std::optional<QString> findProjectFolder(const QString& folder)
{
    const auto isProject = [](const QString& candidate) {
        return QFileInfo(ProjectPaths::manifest(candidate)).isFile() && holdsProject(candidate);
    };
    if (isProject(folder))
        return folder;
    const QFileInfoList children =
        QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo& child : children) {
        if (isProject(child.filePath()))
            return child.filePath();
    }
    return std::nullopt;
}

QString replaceIdentifiers(const QString& text, const QHash<QString, QString>& identifiers)
{
    QString result;
    qsizetype copied = 0;
    QRegularExpressionMatchIterator matches = identifierPattern().globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const auto replacement = identifiers.constFind(match.captured(0).toUpper());
        if (replacement == identifiers.cend())
            continue;
        result += QStringView(text).sliced(copied, match.capturedStart(0) - copied);
        result += *replacement;
        copied = match.capturedEnd(0);
    }
    if (copied == 0)
        return text;
    result += QStringView(text).sliced(copied);
    return result;
}

void sortDeepestFirst(QStringList& paths)
{
    std::stable_sort(paths.begin(), paths.end(), [](const QString& a, const QString& b) {
        return a.count(u'/') > b.count(u'/');
    });
}

QString renewIdentifiers(const QString& projectFolder, const QString& manifestText)
{
    QHash<QString, QString> identifiers;
    QRegularExpressionMatchIterator matches = identifierPattern().globalMatch(manifestText);
    while (matches.hasNext()) {
        const QString old = matches.next().captured(0).toUpper();
        if (!identifiers.contains(old))
            identifiers.insert(old, JsonText::uuidText(QUuid::createUuid()));
    }
    if (identifiers.isEmpty())
        return {};

    static const QStringList textSuffixes = {QStringLiteral("json"), QStringLiteral("html"), QStringLiteral("txt")};
    QStringList renamed;
    QDirIterator walk(projectFolder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString path = walk.next();
        const QFileInfo item = walk.fileInfo();
        if (identifiers.contains(ProjectPaths::withoutExtension(item.fileName()).toUpper()))
            renamed.append(path);
        if (!item.isFile() || item.isSymLink() || !textSuffixes.contains(item.suffix().toLower()))
            continue;
        const std::optional<QString> text = StrictUtf8::readFile(path);
        if (!text)
            continue;
        const QString replaced = replaceIdentifiers(*text, identifiers);
        if (replaced == *text)
            continue;
        if (const QString error = FileBytes::write(path, replaced.toUtf8()); !error.isEmpty())
            return error;
    }

    sortDeepestFirst(renamed);
    for (const QString& path : std::as_const(renamed)) {
        const QFileInfo item(path);
        const QString base = ProjectPaths::withoutExtension(item.fileName());
        const QString extension = item.fileName().mid(base.size());  // "" or ".html"
        const QString target = item.dir().filePath(identifiers.value(base.toUpper()) + extension);
        if (target == path)
            continue;
        if (const int error = FileMove::renameWithoutReplacing(path, target); error != 0)
            return QStringLiteral("cannot rename %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(error)));
    }
    return {};
}

}  // namespace RestoreFiles
