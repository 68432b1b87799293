/*
 * Gathers what a sheet row displays into a plain value that painting and measuring can share. of()
 * starts from withoutPreview() and adds the heading and second line, so a caller that can do
 * without those two avoids asking for the preview.
 */
#include "SheetRowContent.h"

#include "BinderSortOrder.h"
#include "SheetPreviews.h"
#include "WorkspaceModels.h"

#include <QCoreApplication>

namespace {
constexpr qsizetype previewLength = 200;
constexpr qsizetype shownTags = 4;
}  // namespace

QString SheetRowContent::moreTagsText() const
{
    return moreTags > 0 ? QCoreApplication::translate("SheetRow", "+%1").arg(moreTags) : QString();
}

SheetRowContent SheetRowContent::of(const SheetRef& sheet, const ProjectDoc& project)
{
    SheetRowContent content = withoutPreview(sheet, project);
    const DocumentActions::PreviewText preview = DocumentActions::previewText(sheet, project, previewLength);
    // The flag is kept beside the text so that a painter can mute the placeholder without
    // comparing translated strings.
    content.headingIsPlaceholder = preview.first.isEmpty();
    content.heading = content.headingIsPlaceholder ? QCoreApplication::translate("SheetRow", "No additional text")
                                                   : preview.first;
    content.secondLine = preview.rest;
    return content;
}

SheetRowContent SheetRowContent::withoutPreview(const SheetRef& sheet, const ProjectDoc& project)
{
    SheetRowContent content;
    content.isMissing = sheet.isMissing();
    content.hasNotes = project.notedSheetIDs().contains(sheet.id());
    content.isReference = sheet.isReference();
    content.isFavorite = sheet.isFavorite();
    content.dateLabel = rowDateLabel(sheet.lastModifiedDate());
    content.status = project.status(sheet.status());
    const QStringList tags = sheet.tags();
    content.tags = tags.mid(0, shownTags);
    // Seven tags give four shown and three more. Two tags give 2 - 4 = -2, which is raised to 0,
    // and moreTagsText() is then empty.
    content.moreTags = std::max<qsizetype>(tags.size() - shownTags, 0);
    return content;
}

QString missingFileTooltip()
{
    return QCoreApplication::translate("SheetRow", "This sheet's file is missing on disk");
}

QString listedTitle(const QString& title)
{
    return title.isEmpty() ? QCoreApplication::translate("SheetRow", "Untitled") : title;
}
