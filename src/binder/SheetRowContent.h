#pragma once

#include "ModelPtr.h"
#include "StatusDef.h"

#include <QStringList>

#include <optional>

// What a sheet row shows, read from the sheet, its project and the cached
// preview of its file. Rows compute it only when painted.
struct SheetRowContent {
    // The first preview paragraph, or "No additional text" as a placeholder.
    QString heading;
    bool headingIsPlaceholder = false;
    bool isMissing = false;
    bool hasNotes = false;
    bool isReference = false;
    bool isFavorite = false;
    QString dateLabel;
    // The rest of the preview text; empty leaves the second line out.
    QString secondLine;
    // The sheet's status when its project lists it.
    std::optional<StatusDef> status;
    // The first four tags, and how many more there are.
    QStringList tags;
    qsizetype moreTags = 0;

    bool hasStatusLine() const { return status.has_value() || !tags.isEmpty(); }
    // "+3" for three tags beyond the first four; empty for none.
    QString moreTagsText() const;

    static SheetRowContent of(const SheetRef& sheet, const ProjectDoc& project);
    // Everything but the preview lines, which need the sheet's file.
    static SheetRowContent withoutPreview(const SheetRef& sheet, const ProjectDoc& project);
};

// The tooltip of a row's missing-file mark.
QString missingFileTooltip();
// The title a sheet with an empty title is listed by.
QString listedTitle(const QString& title);
