/*
 * Keeps the plain-text notes of sheets and of the project as files in the project's notes folder.
 * Text saves go through writeNotesFile(), where blank text means removing the file, and text loads
 * through loadNotesFile(), which tells a missing file from one that won't read. Saving, copying
 * and moving also update the project's set of noted sheet ids, which scanNotedSheetIDs() can work
 * out from the file names alone. Previews are built on demand and kept in one cache shared by all
 * projects, keyed by sheet id.
 */
#include "SheetNotes.h"

#include "AtomicFile.h"
#include "ContainedFiles.h"
#include "FileNames.h"
#include "Graphemes.h"
#include "JsonText.h"
#include "Log.h"
#include "ProjectDoc.h"
#include "ProjectPaths.h"
#include "SheetRef.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <filesystem>

namespace {

// Without the dot, because scanNotedSheetIDs() compares it with QFileInfo::suffix(), which has
// none.
const QString notesExtension = QStringLiteral("txt");

QString notesFolder(const ProjectDoc& project)
{
    return ProjectPaths::notesFolder(project.folderURL());
}

QString notesFileName(const QUuid& sheetID)
{
    return JsonText::uuidText(sheetID) + u'.' + notesExtension;
}

bool isBlank(const QString& text)
{
    // Line breaks count as blank too, so a text of nothing but empty lines removes its notes file.
    return text.trimmed().isEmpty();
}

// The last preview computed for each sheet; dropped when its notes are saved.
QHash<QUuid, QString>& previewCache()
{
    static QHash<QUuid, QString> cache;
    return cache;
}

void setNoted(ProjectDoc& project, const QUuid& id, bool noted)
{
    // Changes a copy and hands the whole set back. Adding an id already there, or removing an
    // absent one, leaves the set as it was.
    QSet<QUuid> ids = project.notedSheetIDs();
    if (noted)
        ids.insert(id);
    else
        ids.remove(id);
    project.setNotedSheetIDs(ids);
}

// Spaces of every kind and tabs, not line breaks.
QString trimmedOfBlanks(const QString& line)
{
    qsizetype start = 0;
    qsizetype end = line.size();
    // A tab is a control character, not a Separator_Space, so it needs its own test. In "\t a b "
    // start stops at 2 and end at 5, which leaves "a b"; in an all-blank line the two meet and the
    // result is empty.
    const auto blank = [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; };
    while (start < end && blank(line.at(start)))
        ++start;
    while (end > start && blank(line.at(end - 1)))
        --end;
    return line.sliced(start, end - start);
}

}  // namespace

QString sheetNotesURL(const SheetRef& sheet, const ProjectDoc& project)
{
    return QDir(notesFolder(project)).filePath(notesFileName(sheet.id()));
}

QString projectNotesURL(const ProjectDoc& project)
{
    return QDir(notesFolder(project)).filePath(QStringLiteral("project.txt"));
}

NotesWriteResult writeNotesFile(const QString& text, const QString& url, const ProjectDoc& project)
{
    if (isBlank(text)) {
        QFile file(url);
        // A file that is already missing counts as removed, so saving blank notes twice succeeds
        // both times.
        if (!ProjectPaths::existsAt(url) || file.remove())
            return {};
        const NotesWriteResult failed{QStringLiteral("cannot remove %1: %2").arg(url, file.errorString())};
        Log::warning(Log::SheetNotes, failed.error);
        return failed;
    }
    ProjectStore::ensureDirectory(notesFolder(project));
    if (const auto written = AtomicFile::write(url, text.toUtf8()); !written) {
        Log::warning(Log::SheetNotes, QStringLiteral("couldn't save ") + QFileInfo(url).fileName()
                                          + QStringLiteral(": ") + written.error);
        return {written.error};
    }
    return {};
}

NotesWriteResult saveSheetNotes(const QString& text, const SheetRef& sheet, ProjectDoc& project)
{
    const QString url = sheetNotesURL(sheet, project);
    const NotesWriteResult result = writeNotesFile(text, url, project);
    previewCache().remove(sheet.id());
    setNoted(project, sheet.id(), !isBlank(text));
    return result;
}

namespace {

NotesRead loadNotesFile(const QString& url, const ProjectDoc& project)
{
    // No file is no error: the result is a default one and nothing is logged.
    if (!ProjectPaths::existsAt(url))
        return {};
    if (const auto text = ContainedFiles::readUtf8(url, project.folderURL()))
        return {NotesRead::State::read, *text, QString()};
    // The link is tested first because isReadable() answers for the link's target, not for the
    // link.
    const QString reason = QFileInfo(url).isSymLink() ? QStringLiteral("it is a symbolic link")
                           : QFileInfo(url).isReadable() ? QStringLiteral("it is not UTF-8 text")
                                                         : QStringLiteral("it cannot be read");
    const QString error = QStringLiteral("cannot read %1: %2").arg(url, reason);
    Log::warning(Log::SheetNotes, error);
    return {NotesRead::State::unreadable, QString(), error};
}

}  // namespace

NotesRead loadSheetNotes(const SheetRef& sheet, const ProjectDoc& project)
{
    return loadNotesFile(sheetNotesURL(sheet, project), project);
}

NotesRead loadProjectNotes(const ProjectDoc& project)
{
    return loadNotesFile(projectNotesURL(project), project);
}

QSet<QUuid> scanNotedSheetIDs(const ProjectDoc& project)
{
    QSet<QUuid> ids;
    const QDir folder(notesFolder(project));
    for (const QFileInfo& entry : folder.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (entry.suffix() != notesExtension)
            continue;
        // The project's own "project.txt" drops out here, as its base name is no UUID. Files are
        // not opened, so one with unreadable content still counts.
        if (const auto id = JsonText::parseUuid(entry.completeBaseName()))
            ids.insert(*id);
    }
    return ids;
}

NotesWriteResult copySheetNotes(const SheetRef& source, const SheetRef& target, ProjectDoc& project)
{
    const NotesRead notes = loadSheetNotes(source, project);
    // Blank or missing source notes leave the target's notes untouched.
    if (!notes.isUnreadable())
        return notes.isBlank() ? NotesWriteResult{} : saveSheetNotes(notes.text, target, project);
    // Whatever it holds, the copy has it too; a link is not followed.
    const std::optional<QByteArray> bytes = ContainedFiles::read(sheetNotesURL(source, project), project.folderURL());
    if (!bytes)
        return {notes.error};
    ProjectStore::ensureDirectory(notesFolder(project));
    const QString url = sheetNotesURL(target, project);
    if (const auto written = AtomicFile::write(url, *bytes); !written) {
        Log::warning(Log::SheetNotes, written.error);
        return {written.error};
    }
    // The bytes could not be read as text, so they are not tested for blankness and the target
    // counts as noted.
    setNoted(project, target.id(), true);
    return {};
}

NotesWriteResult mergeSheetNotes(const QList<SheetInProject>& sheets, const SheetRef& target,
                                 ProjectDoc& project)
{
    QStringList texts;
    for (const SheetInProject& source : sheets) {
        // Unreadable notes stay in their own file, which goes with its sheet.
        const QString text = loadSheetNotes(*source.sheet, *source.project).text.trimmed();
        if (!text.isEmpty())
            texts.append(text);
    }
    if (texts.isEmpty())
        return {};
    // Replaces what the target had: its own notes survive only if it is among the sheets. Texts
    // keep the order of the list, so "a\n", "" and "b" become "a\n\nb".
    return saveSheetNotes(texts.join(QStringLiteral("\n\n")), target, project);
}

NotesWriteResult moveSheetNotes(const SheetRef& sheet, ProjectDoc& from, ProjectDoc& to)
{
    const QString source = sheetNotesURL(sheet, from);
    if (!ProjectPaths::existsAt(source))
        return {};
    ProjectStore::ensureDirectory(notesFolder(to));
    // One rename replaces a file already there, so a failed move loses neither.
    std::error_code error;
    // The error_code overload reports a failure instead of throwing.
    std::filesystem::rename(QFile::encodeName(source).toStdString(),
                            QFile::encodeName(sheetNotesURL(sheet, to)).toStdString(), error);
    if (error) {
        const NotesWriteResult failed{QStringLiteral("cannot move %1: %2").arg(source, QString::fromStdString(error.message()))};
        Log::warning(Log::SheetNotes, failed.error);
        return failed;
    }
    // Reached only after the rename, so a failed move leaves both sets as they were. Clearing
    // comes before setting, so the sheet stays noted even if both are the same project.
    setNoted(from, sheet.id(), false);
    setNoted(to, sheet.id(), true);
    return {};
}

QString notesPreview(const SheetRef& sheet, const ProjectDoc& project, qsizetype maxLines, qsizetype maxLength)
{
    auto& cache = previewCache();
    if (const auto cached = cache.constFind(sheet.id()); cached != cache.constEnd())
        return *cached;

    // A CR LF pair splits into an extra empty piece, which SkipEmptyParts drops.
    static const QRegularExpression lineBreaks(QStringLiteral("[\\n\\r\\x{0B}\\x{0C}\\x{85}\\x{2028}\\x{2029}]"));
    QStringList lines;
    for (const QString& piece : loadSheetNotes(sheet, project).text.split(lineBreaks, Qt::SkipEmptyParts)) {
        // Counts only the lines kept, so blank lines don't use up the limit.
        if (lines.size() >= maxLines)
            break;
        const QString line = trimmedOfBlanks(piece);
        if (!line.isEmpty())
            lines.append(line);
    }
    QString preview = lines.join(u'\n');
    // Counted in graphemes, so a cut doesn't split a character made of several code points. The
    // ellipsis comes on top of the limit: with maxLength 5, "abcdefg" gives "abcde…".
    if (Graphemes::count(preview) > maxLength)
        preview = Graphemes::left(preview, maxLength).toString() + QChar(0x2026);
    // An empty preview is stored as well, so a sheet without notes isn't looked up on disk at each
    // call.
    cache.insert(sheet.id(), preview);
    return preview;
}
