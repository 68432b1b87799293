/*
 * Turns a chosen path into a project by trying candidates until one parses. A ZIP archive is
 * unpacked and searched for a project folder, after which it takes the same route as a folder on
 * disk: the binder files are read and ranked, the binder backups are added behind them, and the
 * first text parseBinder accepts wins. Only when all have failed is a reason worked out. A result
 * carries a project, an error, a file system description or the stopped flag, and its message is
 * built from whichever is set.
 */
#include "ScrivenerReader.h"

#include "ContainedFiles.h"
#include "FileBytes.h"
#include "ScrivenerUnpack.h"
#include "ScrivenerValues.h"
#include "ScrivenerXml.h"
#include "XmlBytesReader.h"
#include "ZipReader.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace ScrivenerReader {

namespace {

// The context string is the key under which the translations are looked up, so changing it would
// lose them.
QString tr(const char* text)
{
    return QCoreApplication::translate("ScrivenerReader", text);
}

// QFileInfo::exists() follows links and is false for a dangling one; the second test counts such a
// link as present.
bool exists(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// A dot at the very start does not count as an extension's: "My.Novel.scriv" gives "My.Novel", but
// ".scrivx" stays whole. rankedBinders relies on that to recognise a binder without a name.
QString withoutExtension(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? name.left(dot) : name;
}

QString lowerSuffix(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? name.mid(dot + 1).toLower() : QString();
}

ReadResult failed(ReadError error)
{
    return {.project = std::nullopt, .error = error, .fileSystemError = {}, .stopped = false};
}

// When the binder says it was last saved: its root element's "Modified",
// a full time or a day.
std::optional<QDateTime> savedTime(const QByteArray& bytes)
{
    XmlBytesReader xml(bytes);
    while (!xml.atEnd()) {
        // The first start element is the root, and both outcomes below return, so nothing after
        // its start tag is read.
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString text = xml.attributes().value(QLatin1String("Modified")).toString().trimmed();
        if (std::optional<QDateTime> time = ScrivenerValues::readDate(text))
            return time;
        // A bare day counts as its first moment in UTC, so the ranking does not depend on the time
        // zone of the machine.
        const QDate day = QDate::fromString(text, Qt::ISODate);
        if (day.isValid())
            return day.startOfDay(Qt::UTC);
        return std::nullopt;
    }
    return std::nullopt;
}

// The binder files of the folder that can be read, best first: the
// project's own clean name, then its own name marked as a copy, then other
// clean names, then the rest. Among equals the one its own record says was
// saved last comes first, then the most recently modified file (a stale copy
// left beside the binder must not win by its name, and a checkout gives
// every file the same time), then one with a name before a bare ".scrivx",
// then name order.
QList<QByteArray> rankedBinders(const QString& folder, const QStringList& names, const QString& projectName)
{
    static const QRegularExpression marked(QStringLiteral("conflict|copy|backup|\\(\\d+\\)"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QDir directory(folder);
    struct Candidate {
        int rank;
        std::optional<QDateTime> saved;
        QDateTime modified;
        bool nameless;
        QByteArray bytes;
    };
    QList<Candidate> ranked;
    for (const QString& name : names) {
        if (!name.toLower().endsWith(u".scrivx") || name.startsWith(u"._"))
            continue;
        // Nothing inside the project is read through a symbolic link: it
        // could lead anywhere.
        std::optional<QByteArray> bytes = ContainedFiles::read(directory.filePath(name), folder);
        if (!bytes)
            continue;
        const QString base = withoutExtension(name);
        // The project's own name outweighs a missing copy mark. In "Novel copy.scriv", "Novel
        // copy.scrivx" scores 4, "Novel.scrivx" 2 and "Novel (1).scrivx" 0; in "Novel.scriv",
        // "Novel.scrivx" scores 6.
        const int rank = (base.compare(projectName, Qt::CaseInsensitive) == 0 ? 4 : 0)
                         + (marked.match(base).hasMatch() ? 0 : 2);
        const std::optional<QDateTime> saved = savedTime(*bytes);
        ranked.append({rank, saved, QFileInfo(directory.filePath(name)).lastModified(),
                       base.compare(u".scrivx", Qt::CaseInsensitive) == 0, std::move(*bytes)});
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const Candidate& a, const Candidate& b) {
        if (a.rank != b.rank)
            return a.rank > b.rank;
        // A binder with a recorded time comes before one without, whatever the file times say.
        if (a.saved != b.saved)
            return a.saved && (!b.saved || *a.saved > *b.saved);
        if (a.modified != b.modified)
            return a.modified > b.modified;
        return !a.nameless && b.nameless;
    });
    QList<QByteArray> result;
    for (Candidate& candidate : ranked)
        result.append(std::move(candidate.bytes));
    return result;
}

// The first binder file found inside one of the project's binder backups.
std::optional<QByteArray> binderFromBackup(const QString& path, const QString& projectFolder)
{
    std::optional<QByteArray> bytes = ContainedFiles::read(path, projectFolder);
    if (!bytes)
        return std::nullopt;
    const std::optional<ZipReader> archive = ZipReader::fromData(std::move(*bytes));
    if (!archive)
        return std::nullopt;
    // Sorting makes the choice the same on each run. The first matching entry decides: its data is
    // returned as it comes, and later entries are not tried.
    QStringList names = archive->entries().keys();
    names.sort();
    for (const QString& name : std::as_const(names)) {
        if (name.toLower().endsWith(u".scrivx"))
            return archive->data(name);
    }
    return std::nullopt;
}

ReadResult readFolder(const QString& folder)
{
    const QDir directory(folder);
    const QStringList names =
        directory.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    // This file marks the older Mac format, so the folder is refused before any binder is looked
    // for.
    if (names.contains(QStringLiteral("binder.scrivproj")))
        return failed(ReadError::scrivener1Mac);
    const QString projectName = withoutExtension(QFileInfo(folder).fileName());

    QList<QByteArray> texts = rankedBinders(folder, names, projectName);
    // The backups go behind all the binder files, whatever their times, so they are used only when
    // none of those parses.
    for (const char* backup : {"Files/binder.autosave", "Files/binder.backup"}) {
        if (std::optional<QByteArray> bytes = binderFromBackup(directory.filePath(QLatin1String(backup)), folder))
            texts.append(std::move(*bytes));
    }
    for (const QByteArray& text : std::as_const(texts)) {
        // The project is named after its folder, not after the binder file that happened to parse.
        if (std::optional<ScrivenerProject> project = parseBinder(text, folder)) {
            project->name = projectName;
            return {.project = std::move(project), .error = std::nullopt, .fileSystemError = {}, .stopped = false};
        }
    }
    // Asked only now, because a binder nested too deeply does no harm when another candidate
    // parses. It must precede the next test, which would report the same texts as merely
    // unreadable.
    if (std::any_of(texts.cbegin(), texts.cend(), ScrivenerXml::nestsTooDeeply))
        return failed(ReadError::binderTooDeep);
    // A binder text that failed, or a document folder without any binder, still shows that this is
    // a project. The writer then hears about the binder instead of being told to choose something
    // else.
    if (!texts.isEmpty() || exists(directory.filePath(QStringLiteral("Files/Data")))
        || exists(directory.filePath(QStringLiteral("Files/Docs"))))
        return failed(ReadError::unreadableBinder);
    return failed(ReadError::notAProject);
}

// The first ".scriv" folder met in a walk of the unpacked files, else the
// folder of the first loose ".scrivx"; empty when there is neither.
QString locateProject(const QString& root)
{
    QString looseBinderFolder;
    QStringList pending{root};
    while (!pending.isEmpty()) {
        const QString folder = pending.takeFirst();
        const QFileInfoList entries = QDir(folder).entryInfoList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        QStringList subfolders;
        for (const QFileInfo& entry : entries) {
            const QString suffix = lowerSuffix(entry.fileName());
            if (suffix == u"scriv")
                return entry.filePath();
            // Only remembered, since a ".scriv" found later in the walk takes precedence.
            if (suffix == u"scrivx" && looseBinderFolder.isEmpty())
                looseBinderFolder = folder;
            // Linked folders are not entered, so the walk can neither leave the unpacked files nor
            // run in a circle.
            if (entry.isDir() && !entry.isSymLink())
                subfolders.append(entry.filePath());
        }
        // Putting the subfolders in front makes the walk depth first: with A holding A1, and B
        // beside A, the order is A, A1, B.
        pending = subfolders + pending;
    }
    return looseBinderFolder;
}

ReadResult readArchive(const QString& path, const Options& options)
{
    // A backup of a project with its research can outgrow any document.
    std::optional<QByteArray> bytes = FileBytes::read(path, options.unpackLimit);
    if (!bytes)
        return failed(ReadError::unreadableZip);
    // The limit that bounded the read of the file applies again to opening the archive and to
    // unpacking it.
    const std::optional<ZipReader> archive = ZipReader::fromData(std::move(*bytes), options.unpackLimit);
    if (!archive)
        return failed(ReadError::unreadableZip);

    const ScrivenerUnpack::Result unpacked = ScrivenerUnpack::unpack(*archive, options.unpackLimit, options.stop);
    // Neither error is set, so message() stays empty for a stop the writer asked for. The flag is
    // handed to the unpacking alone; the steps after it run to their end.
    if (unpacked.stopped)
        return {.project = std::nullopt, .error = std::nullopt, .fileSystemError = {}, .stopped = true};
    if (unpacked.tooLarge)
        return failed(ReadError::unreadableZip);
    if (!unpacked.ok())
        return {.project = std::nullopt, .error = std::nullopt, .fileSystemError = unpacked.error, .stopped = false};

    const QString projectFolder = locateProject(unpacked.folder);
    ReadResult result = projectFolder.isEmpty() ? failed(ReadError::notAProject) : readFolder(projectFolder);
    // Without a project there is no temporaryFolder to tell the caller what to remove, so the
    // unpacked files must go here.
    if (!result.ok()) {
        QDir(unpacked.folder).removeRecursively();
        return result;
    }
    // From here on the caller owns the unpacked folder, and the project's paths lead into it.
    result.project->temporaryFolder = unpacked.folder;
    result.project->unreadableArchiveEntries = unpacked.unreadableEntries;
    return result;
}

}  // namespace

// The macro must expand to a string literal, as QStringLiteral takes nothing else.
QString productSite()
{
    return QStringLiteral(TW_PRODUCT_SITE);
}

QString message(ReadError error, const QString& site)
{
    // There is no default case, so a compiler that warns about unhandled enumerators can point out
    // a new ReadError without a message.
    switch (error) {
    case ReadError::notAProject:
        return tr("This isn’t a Scrivener project. Choose a folder whose name ends in .scriv, or a Scrivener backup .zip.");
    case ReadError::scrivener1Mac:
        if (site.isEmpty())
            return tr("This project was made with Scrivener 1 for Mac, which Tarnwicket can’t open.");
        return tr("This project was made with Scrivener 1 for Mac, which Tarnwicket can’t open. The free converter on %1 can recover its text.")
            .arg(site);
    case ReadError::unreadableBinder:
        if (site.isEmpty())
            return tr("The project’s binder (.scrivx) can’t be read.");
        return tr("The project’s binder (.scrivx) can’t be read. The free converter on %1 can recover the text without it.")
            .arg(site);
    case ReadError::binderTooDeep:
        if (site.isEmpty())
            return tr("The project’s binder (.scrivx) nests its folders too deeply to import.");
        return tr("The project’s binder (.scrivx) nests its folders too deeply to import. The free converter on %1 can "
                  "recover the text without it.")
            .arg(site);
    case ReadError::unreadableZip:
        return tr("This .zip can’t be opened. Unzip it in your file manager, then choose the .scriv inside.");
    }
    return {};
}

QString ReadResult::message() const
{
    // The error goes first and uses the build's own site. Otherwise the file system's text is
    // returned, which is empty on success and after a stop.
    if (error)
        return ScrivenerReader::message(*error);
    return fileSystemError;
}

ReadResult read(const QString& path, const Options& options)
{
    // The suffix alone decides, in any case of letters; the content is not looked at here.
    const QString suffix = lowerSuffix(path);
    if (suffix == u"zip")
        return readArchive(path, options);
    // Choosing a binder file opens the folder around it. The ranking still decides which binder is
    // read, so it may be another than the one chosen.
    if (suffix == u"scrivx")
        return readFolder(QFileInfo(path).absolutePath());
    return readFolder(QFileInfo(path).absoluteFilePath());
}

}  // namespace ScrivenerReader
