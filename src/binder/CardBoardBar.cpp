/*
 * Derives what the bar and the empty state of a card board show from the location or the board
 * alone, keeping no state. The kind of board decides most of it: containers and flat lists get
 * different texts, and only a container can have an addition after the count.
 */
#include "CardBoardBar.h"

#include "WorkspaceModels.h"

#include <QCoreApplication>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("CardBoard", text);
}

}  // namespace

namespace CardBoardBar {

QList<TrailStep> trailSteps(const IndexCards::Location& location)
{
    QList<TrailStep> steps;
    const int groups = int(location.trail.size());
    // The heading becomes a button only when there is a group to climb out of. For a trail of A
    // and B, the heading gets depth 0, A gets 1 and B, where the user already is, gets none.
    steps.append({location.title, location.symbol, groups > 0 ? std::optional(0) : std::nullopt});
    for (int i = 0; i < groups; ++i)
        steps.append({location.trail[i]->title(), QStringLiteral("folder"),
                      i + 1 < groups ? std::optional(i + 1) : std::nullopt});
    return steps;
}

QString trailButtonTip()
{
    return tr("Show these cards (Ctrl+Up goes up one level)");
}

bool isGuideBoard(const CardBoard& board)
{
    const auto* container = std::get_if<CardContainer>(&board);
    // A list board or a container without a project is not a guide board, so such a container gets
    // the add menu.
    return container && container->project && container->project->isGuide();
}

Addition addition(const CardBoard& board)
{
    if (!std::holds_alternative<CardContainer>(board))
        return Addition::none;
    return isGuideBoard(board) ? Addition::readOnlyBadge : Addition::addMenu;
}

EmptyBoard emptyBoard(const CardBoard& board)
{
    const QString symbol = QStringLiteral("rectangle.grid.2x2");
    if (std::holds_alternative<CardContainer>(board))
        return {symbol, tr("No Cards"), tr("Sheets and groups you add here show up as index cards.")};
    return {symbol, tr("No Sheets"), tr("Sheets listed here show up as index cards.")};
}

QString readOnlyTitle()
{
    return tr("The Getting Started guide is read-only. Its cards can't be moved or changed.");
}

QString readOnlyMessage()
{
    return tr("Create your own project to arrange cards and write synopses.");
}

}  // namespace CardBoardBar
