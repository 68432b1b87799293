/*
 * Gathers everything a card displays into one plain value, so that painting needs no further
 * lookups in the project. A card is routed to the sheet or the group variant, and each picks its
 * body from the best source available and marks fallbacks with a weaker body style. The shared
 * texts for counts and placeholders are translated in one context and format their numbers for the
 * locale.
 */
#include "CardFaceContent.h"

#include "ProjectColor.h"
#include "SheetPreviews.h"
#include "SheetRowContent.h"
#include "WorkspaceModels.h"

#include <QCoreApplication>
#include <QLocale>

namespace {

constexpr qsizetype shownTags = 2;

QString tr(const char* text)
{
    return QCoreApplication::translate("IndexCard", text);
}

std::optional<QColor> bandOf(const SheetRef& sheet, const Workspace* workspace)
{
    if (!workspace)
        return std::nullopt;
    for (const QString& tag : sheet.tags()) {
        // The first tag that has a colour key settles the band; later tags are not tried, even if
        // that key yields no colour.
        if (const std::optional<QString> key = workspace->tagColor(tag))
            return ProjectColor::colorForKey(key);
    }
    return std::nullopt;
}

CardFaceContent sheetFace(const SheetRef& sheet, const ProjectDoc& project, const Workspace* workspace,
                          bool showsProject)
{
    CardFaceContent face;
    QStringList blocks = DocumentActions::previewBlocks(sheet, project);
    // Taken out of the blocks, so the headline is not repeated when the remaining blocks become
    // the body.
    const QString first = blocks.isEmpty() ? QString() : blocks.takeFirst();
    // An empty first block falls back to the sheet's own title, and an empty title to the
    // placeholder.
    face.title = !first.isEmpty() ? first : !sheet.title().isEmpty() ? sheet.title() : CardTexts::untitled();
    const SheetRowContent row = SheetRowContent::withoutPreview(sheet, project);
    face.isMissing = row.isMissing;
    face.hasNotes = row.hasNotes;
    face.isReference = row.isReference;
    face.isFavorite = row.isFavorite;
    face.status = row.status;
    if (!sheet.synopsis().isEmpty()) {
        face.body = sheet.synopsis();
    } else {
        // Preview text stands in for a missing synopsis, and the secondary style tells the two
        // apart; a written synopsis keeps the default primary style.
        face.body = blocks.join(QLatin1Char(' '));
        face.bodyStyle = CardFaceContent::BodyStyle::secondary;
    }
    const QStringList tags = sheet.tags();
    face.tags = tags.mid(0, shownTags);
    // Five tags show the first two and "+3"; with two or fewer, `moreTags` stays empty.
    if (tags.size() > shownTags)
        face.moreTags = tr("+%1").arg(QLocale().toString(tags.size() - shownTags));
    if (showsProject)
        face.projectTitle = project.title();
    face.wordCount = CardTexts::words(sheet.wordCount());
    face.band = bandOf(sheet, workspace);
    return face;
}

CardFaceContent groupFace(const GroupRef& group, const ProjectDoc& project)
{
    CardFaceContent face;
    face.isGroup = true;
    face.title = group.title();
    face.status = project.status(group.status());
    const QList<BinderItem> children = group.children();
    if (!group.synopsis().isEmpty()) {
        face.body = group.synopsis();
    } else if (!children.isEmpty()) {
        // Without a synopsis, a group lists its children's titles in their order; titles A and B
        // read "A · B".
        QStringList titles;
        for (const BinderItem& child : children)
            titles.append(child.title());
        face.body = titles.join(QStringLiteral(" \u00B7 "));
        face.bodyStyle = CardFaceContent::BodyStyle::secondary;
    } else {
        face.body = CardTexts::emptyGroup();
        face.bodyStyle = CardFaceContent::BodyStyle::tertiary;
    }
    const QList<SheetPtr> sheets = sheetsInItems(children);
    // Summed in 64 bits, the type `CardTexts::words` takes, so a large group does not overflow an
    // int.
    qint64 words = 0;
    for (const SheetPtr& sheet : sheets)
        words += sheet->wordCount();
    face.sheetCount = CardTexts::sheets(sheets.size());
    face.wordCount = CardTexts::words(words);
    return face;
}

}  // namespace

CardFaceContent CardFaceContent::of(const CardItem& card, const Workspace* workspace, bool showsProject)
{
    // The sheet is tried first, and whatever is not a sheet is read as a group. Both paths
    // dereference the card's project, so it must not be null.
    if (const SheetPtr sheet = card.item.sheet())
        return sheetFace(*sheet, *card.project, workspace, showsProject);
    return groupFace(*card.item.group(), *card.project);
}

namespace CardTexts {

QString words(qint64 count)
{
    // Just the exact count 1 takes the singular; 0 reads "0 words".
    return count == 1 ? tr("1 word") : tr("%1 words").arg(QLocale().toString(count));
}

QString sheets(qint64 count)
{
    return count == 1 ? tr("1 sheet") : tr("%1 sheets").arg(QLocale().toString(count));
}

QString cards(qint64 count)
{
    return count == 1 ? tr("1 card") : tr("%1 cards").arg(QLocale().toString(count));
}

QString untitled()
{
    return tr("Untitled");
}

QString emptyGroup()
{
    return tr("Empty group");
}

QString editingHint()
{
    return tr("Return to save, Esc to cancel");
}

}  // namespace CardTexts
