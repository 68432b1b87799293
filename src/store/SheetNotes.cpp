#include "SheetNotes.h"

#include "AtomicFile.h"
#include "FileNames.h"
#include "Graphemes.h"
#include "JsonText.h"
#include "Log.h"
#include "ProjectDoc.h"
#include "ProjectPaths.h"
#include "SheetRef.h"
#include "StrictUtf8.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <filesystem>

namespace {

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

void writeNotesFile(const QString& text, const QString& url, const ProjectDoc& project)
{
    if (isBlank(text)) {
        QFile::remove(url);
        return;
    }
    ProjectStore::ensureDirectory(notesFolder(project));
    if (const auto written = AtomicFile::write(url, text.toUtf8()); !written)
        Log::warning(Log::SheetNotes, QStringLiteral("couldn't save ") + QFileInfo(url).fileName()
                                          + QStringLiteral(": ") + written.error);
}

void saveSheetNotes(const QString& text, const SheetRef& sheet, ProjectDoc& project)
{
    writeNotesFile(text, sheetNotesURL(sheet, project), project);
    previewCache().remove(sheet.id());
    setNoted(project, sheet.id(), !isBlank(text));
}

QString loadSheetNotes(const SheetRef& sheet, const ProjectDoc& project)
{
    return StrictUtf8::readFile(sheetNotesURL(sheet, project)).value_or(QString());
}

QString loadProjectNotes(const ProjectDoc& project)
{
    return StrictUtf8::readFile(projectNotesURL(project)).value_or(QString());
}

QSet<QUuid> scanNotedSheetIDs(const ProjectDoc& project)
{
    QSet<QUuid> ids;
    const QDir folder(notesFolder(project));
    for (const QFileInfo& entry : folder.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (entry.suffix() != notesExtension)
            continue;
        if (const auto id = JsonText::parseUuid(entry.completeBaseName()))
            ids.insert(*id);
    }
    return ids;
}

void copySheetNotes(const SheetRef& source, const SheetRef& target, ProjectDoc& project)
{
    const QString text = loadSheetNotes(source, project);
    if (!isBlank(text))
        saveSheetNotes(text, target, project);
}

void mergeSheetNotes(const QList<SheetInProject>& sheets, const SheetRef& target,
                     ProjectDoc& project)
{
    QStringList texts;
    for (const SheetInProject& source : sheets) {
        const QString text = loadSheetNotes(*source.sheet, *source.project).trimmed();
        if (!text.isEmpty())
            texts.append(text);
    }
    if (!texts.isEmpty())
        saveSheetNotes(texts.join(QStringLiteral("\n\n")), target, project);
}

void moveSheetNotes(const SheetRef& sheet, ProjectDoc& from, ProjectDoc& to)
{
    const QString source = sheetNotesURL(sheet, from);
    if (!QFileInfo::exists(source))
        return;
    ProjectStore::ensureDirectory(notesFolder(to));
    // One rename replaces a file already there, so a failed move loses neither.
    std::error_code ignored;
    std::filesystem::rename(QFile::encodeName(source).toStdString(),
                            QFile::encodeName(sheetNotesURL(sheet, to)).toStdString(), ignored);
    setNoted(from, sheet.id(), false);
    setNoted(to, sheet.id(), true);
}

QString notesPreview(const SheetRef& sheet, const ProjectDoc& project, qsizetype maxLines, qsizetype maxLength)
{
    auto& cache = previewCache();
    if (const auto cached = cache.constFind(sheet.id()); cached != cache.constEnd())
        return *cached;

    static const QRegularExpression lineBreaks(QStringLiteral("[\\n\\r\\x{0B}\\x{0C}\\x{85}\\x{2028}\\x{2029}]"));
    QStringList lines;
    for (const QString& piece : loadSheetNotes(sheet, project).split(lineBreaks, Qt::SkipEmptyParts)) {
        if (lines.size() >= maxLines)
            break;
        const QString line = trimmedOfBlanks(piece);
        if (!line.isEmpty())
            lines.append(line);
    }
    QString preview = lines.join(u'\n');
    if (Graphemes::count(preview) > maxLength)
        preview = Graphemes::left(preview, maxLength).toString() + QChar(0x2026);
    cache.insert(sheet.id(), preview);
    return preview;
}
