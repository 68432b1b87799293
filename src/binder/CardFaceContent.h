#pragma once

#include "CardBoard.h"
#include "StatusDef.h"

#include <QColor>
#include <QStringList>

#include <optional>

class Workspace;

// What one index card shows, read from its sheet or group, its project, the
// cached preview of the sheet's file and the library's tag colours. Cards
// compute it only when painted.
struct CardFaceContent {
    enum class BodyStyle { primary, secondary, tertiary };

    bool isGroup = false;
    // The headline of a sheet card, the title of a group card.
    QString title;
    bool isMissing = false;
    bool hasNotes = false;
    bool isReference = false;
    bool isFavorite = false;
    QString body;
    BodyStyle bodyStyle = BodyStyle::primary;
    // The first two tags, and "+N" for the rest (empty for none).
    QStringList tags;
    QString moreTags;
    // The project's title on boards that mix projects.
    QString projectTitle;
    // A group's "N sheets"; empty for a sheet.
    QString sheetCount;
    QString wordCount;
    // The item's status when its project lists it.
    std::optional<StatusDef> status;
    // The colour of the sheet's first coloured tag.
    std::optional<QColor> band;

    // `workspace` may be null (no tag colours); `showsProject` on list boards.
    static CardFaceContent of(const CardItem& card, const Workspace* workspace, bool showsProject);
};

namespace CardTexts {

QString words(qint64 count);
QString sheets(qint64 count);
QString cards(qint64 count);
QString untitled();
QString emptyGroup();
QString editingHint();

}  // namespace CardTexts
