/*
 * Compiles sheets, a group or a project into one ExportRequest. Each builder makes a fresh
 * ExportSheetReader, lets the compile functions pull the texts through it, and then copies its
 * spans and unreadable titles, which are complete only once the body is compiled. forTarget looks
 * its target up in the workspace and passes it to the matching builder. Later, chapters() cuts the
 * sheet texts back out of bodyHTML by those spans, so body and spans must stay in step.
 */
#include "ExportRequest.h"

#include "ExportCompilation.h"
#include "ExportSheetReader.h"
#include "ExportTarget.h"
#include "GroupRef.h"
#include "ProjectDoc.h"
#include "SheetRef.h"
#include "Workspace.h"

#include <QCoreApplication>
#include <QSet>

// An empty list takes the branch for several sheets and gets the general title and no project.
ExportRequest ExportRequest::forSheets(const QList<SheetInProject>& sheets)
{
    ExportSheetReader reader;
    ExportRequest request;
    request.id = QUuid::createUuid();
    request.sheetCount = static_cast<int>(sheets.size());
    if (sheets.size() == 1) {
        const SheetInProject& only = sheets.first();
        request.title = only.sheet->title();
        // text() records no span, and chapterSources stays unset, so chapters() returns nothing
        // for this request.
        request.bodyHTML = reader.text(*only.sheet, *only.project);
        request.projectID = only.project->id();
    } else {
        QSet<QUuid> projects;
        for (const SheetInProject& pair : sheets)
            projects.insert(pair.project->id());
        // Three sheets of one project leave one id in the set, and the project lends its title;
        // with two projects the general title is used and projectID stays absent.
        if (projects.size() == 1) {
            request.title = sheets.first().project->title();
            request.projectID = sheets.first().project->id();
        } else {
            request.title = QCoreApplication::translate("ExportRequest", "Selected Sheets");
        }
        request.bodyHTML = compileSheetsHTML(sheets, reader);
        QList<ChapterSource> sources;
        sources.reserve(sheets.size());
        for (const SheetInProject& pair : sheets)
            sources.append({QString(), 0, ExportSheetSource::of(*pair.sheet, *pair.project)});
        request.chapterSources = std::move(sources);
        request.sheetSpans = reader.spans();
    }
    request.unreadableSheetTitles = reader.unreadableTitles();
    return request;
}

ExportRequest ExportRequest::forGroup(const GroupRef& group, const ProjectDoc& project)
{
    ExportSheetReader reader;
    ExportRequest request;
    request.id = QUuid::createUuid();
    request.title = group.title();
    request.bodyHTML = compileGroupHTML(group, project, 1, reader);
    request.chapterSources = chapterSourcesForGroup(group, project);
    request.sheetSpans = reader.spans();
    request.sheetCount = exportableSheetCount(group.children());
    request.projectID = project.id();
    request.unreadableSheetTitles = reader.unreadableTitles();
    return request;
}

ExportRequest ExportRequest::forProject(const ProjectDoc& project)
{
    ExportSheetReader reader;
    ExportRequest request;
    request.id = QUuid::createUuid();
    request.title = project.title();
    // Fetched once, so that body, chapter sources and sheet count all come from the same list.
    const QList<BinderItem> items = project.items();
    request.bodyHTML = compileItemsHTML(items, project, reader);
    request.chapterSources = chapterSourcesForItems(items, project, 0);
    request.sheetSpans = reader.spans();
    request.sheetCount = exportableSheetCount(items);
    request.projectID = project.id();
    request.unreadableSheetTitles = reader.unreadableTitles();
    return request;
}

std::optional<ExportRequest> ExportRequest::forTarget(const ExportTarget& target, const Workspace& workspace)
{
    switch (target.kind) {
    case ExportTarget::Kind::project:
        if (const ProjectPtr project = workspace.project(target.projectID))
            return forProject(*project);
        return std::nullopt;
    case ExportTarget::Kind::group:
        if (const ProjectPtr project = workspace.project(target.projectID)) {
            if (const GroupPtr group = project->group(target.groupID))
                return forGroup(*group, *project);
        }
        return std::nullopt;
    case ExportTarget::Kind::sheets: {
        const QList<QUuid>& ids = target.sheetIDs;
        // The set drops repeated ids and their order; the export follows the order of the list
        // that comes back.
        const QList<SheetInProject> sheets = workspace.sheetsWithIDs(QSet<QUuid>(ids.cbegin(), ids.cend()));
        // forSheets would build a request even from an empty list, so the case is caught here.
        if (sheets.isEmpty())
            return std::nullopt;
        return forSheets(sheets);
    }
    }
    return std::nullopt;
}

std::optional<QList<EpubChapter>> ExportRequest::chapters() const
{
    if (!chapterSources)
        return std::nullopt;
    QHash<QUuid, QString> texts;
    texts.reserve(sheetSpans.size());
    // sliced() requires each span to lie within the body, so bodyHTML must not change after
    // compiling. A span of start 120 and length 40 yields characters 120 to 159.
    for (auto span = sheetSpans.cbegin(); span != sheetSpans.cend(); ++span)
        texts.insert(span.key(), bodyHTML.sliced(span->start, span->length));
    // For a sheet whose text was put in here, the reader answers from memory and opens no file.
    ExportSheetReader reader(std::move(texts));
    return readChapters(*chapterSources, reader);
}
