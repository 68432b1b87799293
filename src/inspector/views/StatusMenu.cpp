/*
 * Builds a checkable menu from the owner's status choices and hands the chosen value to a setter
 * supplied by the caller. The two factories differ in where the ticks come from and what the
 * setter changes: a list of sheets or one group.
 */
#include "StatusMenu.h"

#include "GroupRef.h"
#include "ProjectDoc.h"
#include "StatusMenuRules.h"

StatusMenu::StatusMenu(ProjectPtr owner, QList<std::optional<QString>> current, Set set, EditStatuses editStatuses,
                       QWidget* parent)
    : QMenu(tr("Status"), parent)
{
    const QList<StatusChoice> choices = statusChoices(*owner);
    for (qsizetype i = 0; i < choices.size(); ++i) {
        const StatusChoice& choice = choices[i];
        QAction* action = addAction(choice.title);
        action->setCheckable(true);
        action->setChecked(statusChoiceChecked(current, choice.value));
        // The value is copied into the lambda because the choices list is gone once the
        // constructor returns.
        connect(action, &QAction::triggered, this, [set, value = choice.value] { set(value); });
        if (i == 0)
            addSeparator();
    }
    addSeparator();
    QAction* edit = addAction(tr("Edit…"));
    connect(edit, &QAction::triggered, this, [editStatuses, owner] {
        if (editStatuses)
            editStatuses(owner);
    });
}

StatusMenu* StatusMenu::forSheets(const QList<SheetInProject>& sheets, ProjectPtr owner, EditStatuses editStatuses,
                                  QWidget* parent)
{
    const SheetStatusTarget target{sheets};
    return new StatusMenu(std::move(owner), target.current(),
                          [target](const std::optional<QString>& value) { target.apply(value); },
                          std::move(editStatuses), parent);
}

StatusMenu* StatusMenu::forGroup(const GroupPtr& group, ProjectPtr project, EditStatuses editStatuses, QWidget* parent)
{
    // The project is not moved into the first argument: other arguments read it too, and their
    // order of evaluation is unspecified.
    return new StatusMenu(
        project, {groupStatusChoice(*group, *project)},
        [group, project](const std::optional<QString>& value) { setGroupStatus(value, *group, *project); },
        std::move(editStatuses), parent);
}
