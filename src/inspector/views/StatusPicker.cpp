/*
 * Shows one sheet's status in a combo box and stores the writer's choice with setStatus(). Changes
 * to the sheet or to the project's list both lead to rebuild(), which refills the items.
 */
#include "StatusPicker.h"

#include "ProjectDoc.h"
#include "SheetRef.h"
#include "SheetStatus.h"
#include "StatusMenuRules.h"

namespace {
QVariant valueData(const std::optional<QString>& value)
{
    // An invalid QVariant stands for no status, which the activated handler tells from an id by
    // isValid().
    return value ? QVariant(*value) : QVariant();
}
}  // namespace

StatusPicker::StatusPicker(SheetPtr sheet, ProjectPtr project, QWidget* parent)
    : QComboBox(parent), m_sheet(std::move(sheet)), m_project(std::move(project))
{
    setAccessibleName(tr("Status"));
    connect(m_project.get(), &ProjectDoc::statusesChanged, this, &StatusPicker::rebuild);
    connect(m_sheet.get(), &SheetRef::statusChanged, this, &StatusPicker::rebuild);
    // activated comes only from the user, so setCurrentIndex() in rebuild() does not write back.
    connect(this, &QComboBox::activated, this, [this](int index) {
        const QVariant data = itemData(index);
        const std::optional<QString> value = data.isValid() ? std::optional(data.toString()) : std::nullopt;
        setStatus(value, {{m_sheet, m_project}});
        rebuild();
    });
    rebuild();
}

void StatusPicker::rebuild()
{
    if (m_rebuilding)
        return;
    m_rebuilding = true;
    clear();
    const QList<StatusChoice> choices = statusChoices(*m_project);
    for (qsizetype i = 0; i < choices.size(); ++i) {
        addItem(choices[i].title, valueData(choices[i].value));
        if (i == 0)
            insertSeparator(count());
    }
    const std::optional<QString> selected = sheetStatusChoice(*m_sheet, *m_project);
    // The separator takes an index too, so the id is looked up by its data.
    setCurrentIndex(selected ? findData(*selected) : 0);
    setEnabled(!m_project->isGuide());
    m_rebuilding = false;
}
