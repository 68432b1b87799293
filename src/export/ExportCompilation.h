#pragma once

#include "EpubChapter.h"
#include "ExportSheetReader.h"

#include "BinderItem.h"
#include "ModelQueries.h"

#include <QList>
#include <QString>

#include <optional>

class GroupRef;
class ProjectDoc;
class SheetRef;

// Compiling binder items into export HTML and chapters. Every sheet is
// wrapped as <section class="tw-sheet">…</section>; a group gives a heading
// of its depth (h1 to h6, deeper groups h6) before its children. Reference
// sheets are left out of groups and projects, and nothing is put between the
// pieces.

QString compileGroupHTML(const GroupRef& group, const ProjectDoc& project, int depth, ExportSheetReader& reader);
// A project's top level: groups from h1, sheets as sections.
QString compileItemsHTML(const QList<BinderItem>& items, const ProjectDoc& project, ExportSheetReader& reader);
// The sections of the listed sheets, reference sheets included.
QString compileSheetsHTML(const QList<SheetInProject>& sheets, ExportSheetReader& reader);

// A chapter as the binder gives it, before any file is read: a group's
// title, or a sheet.
struct ChapterSource {
    QString groupTitle;
    int level = 0;
    std::optional<ExportSheetSource> sheet;
};

// Chapters in two steps: gathered from the model on its thread, then read
// on any thread. A group contributes its title chapter and its own chapters,
// its title chapter even when it holds nothing to export, as its heading
// stands in the compiled HTML. A sheet's chapter is titled by its
// first text block (at most 50 characters) without the writer's comments,
// else by its stored title.
QList<ChapterSource> chapterSourcesForItems(const QList<BinderItem>& items, const ProjectDoc& project, int level);
QList<ChapterSource> chapterSourcesForGroup(const GroupRef& group, const ProjectDoc& project);
EpubChapter readChapter(const ChapterSource& source, ExportSheetReader& reader);
QList<EpubChapter> readChapters(const QList<ChapterSource>& sources, ExportSheetReader& reader);

// Sheets that are not reference sheets, at any depth.
int exportableSheetCount(const QList<BinderItem>& items);
