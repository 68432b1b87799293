/*
 * Puts a typed synopsis on the group or sheet behind a card and saves it; the draft is tidied
 * first, so the stored text is compared with what would be written.
 */
#include "CardSynopsis.h"

#include "ProjectStore.h"
#include "SheetFileStore.h"
#include "WorkspaceModels.h"

namespace CardSynopsis {

QString normalized(const QString& draft)
{
    QString text = draft;
    // A draft of " A\r\nB \r\n" comes out as "A\nB"; one of white space alone comes out empty,
    // which clears the synopsis.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text.trimmed();
}

bool commit(const QUuid& id, const QString& draft, const QList<CardItem>& cards)
{
    const auto card = std::find_if(cards.begin(), cards.end(), [&id](const CardItem& c) { return c.id() == id; });
    if (card == cards.end() || !card->project)
        return false;
    const QString text = normalized(draft);
    ProjectDoc& project = *card->project;
    if (const GroupPtr group = card->item.group()) {
        if (text == group->synopsis())
            return false;
        group->setSynopsis(text);
        ProjectStore::saveManifest(project);
        return true;
    }
    const SheetPtr sheet = card->item.sheet();
    if (text == sheet->synopsis())
        return false;
    sheet->setSynopsis(text);
    syncSheetMetaBlock(*sheet, project);
    ProjectStore::saveManifest(project);
    return true;
}

}  // namespace CardSynopsis
