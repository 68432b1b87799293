#pragma once

#include "EpubChapter.h"
#include "ExportCompilation.h"

#include "ModelQueries.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

struct ExportTarget;
class GroupRef;
class ProjectDoc;
class Workspace;

// What one export covers, compiled when the writer asks for it: later edits
// do not reach it. Building a request never fails.
struct ExportRequest {
    QUuid id;
    // The name the export is offered under; may be empty.
    QString title;
    // The compiled body: sections and group headings, no document around them.
    QString bodyHTML;
    // What the chapters are made of; absent when the request covers one sheet.
    std::optional<QList<ChapterSource>> chapterSources;
    int sheetCount = 0;
    // Absent when the sheets come from several projects.
    std::optional<QUuid> projectID;
    // Sheets whose file is missing or could not be read: they export empty,
    // and the export dialog warns about them.
    QStringList unreadableSheetTitles;
    // Where each sheet's text stands in the body, by sheet.
    QHash<QUuid, TextSpan> sheetSpans;

    // One sheet: its own title and text, no section wrapper, no chapters.
    // Several: their sections in the given order, reference sheets included.
    static ExportRequest forSheets(const QList<SheetInProject>& sheets);
    // The group's heading (h1) and everything below it.
    static ExportRequest forGroup(const GroupRef& group, const ProjectDoc& project);
    // The binder's top level in order, without a heading for the project;
    // the trash is never exported.
    static ExportRequest forProject(const ProjectDoc& project);
    // The request for a target as the library stands; nothing when its
    // project or group is gone, or none of its sheets is left.
    static std::optional<ExportRequest> forTarget(const ExportTarget& target, const Workspace& workspace);

    // The chapters of an e-book of this request, absent when it covers one
    // sheet. Only an e-book needs them, so they are titled when asked for,
    // from the sheets' texts in the body, on any thread.
    std::optional<QList<EpubChapter>> chapters() const;
};
