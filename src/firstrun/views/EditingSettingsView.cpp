/*
 * Builds a group of check boxes, each bound to one bool setter of EditorSettings, and sets them
 * again from the settings whenever those report a change. addSwitch() makes the connection from
 * check box to settings, and refresh() goes the other way with signals blocked.
 */
#include "EditingSettingsView.h"

#include "EditorSettings.h"
#include "SettingsRows.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

// The desktop offers no writing tools, so their switch is not shown; the
// stored setting stays as it is.
EditingSettingsView::EditingSettingsView(EditorSettings& settings, QWidget* parent)
    : QWidget(parent), m_settings(settings)
{
    auto* layout = new QVBoxLayout(this);
    auto* box = new QGroupBox(this);
    // The group box and its layout must exist before the first addSwitch(), which finds the box
    // among the children and adds to its layout.
    box->setLayout(new QVBoxLayout);
    layout->addWidget(box);
    layout->addStretch(1);

    m_spellCheck = addSwitch(tr("Spell check"), &EditorSettings::setSpellCheck);
    m_typewriter = addSwitch(tr("Typewriter mode"), &EditorSettings::setTypewriter);
    m_focusMode = addSwitch(tr("Focus mode"), &EditorSettings::setFocusMode);
    box->layout()->addWidget(SettingsRows::note(
        tr("Focus mode dims everything except the paragraph you're editing. Typewriter mode keeps the current line "
           "vertically centered. All three are also in the View and Edit menus."),
        box));
    m_autoName = addSwitch(tr("Name sheets after their first line"), &EditorSettings::setAutoNameSheets);
    box->layout()->addWidget(SettingsRows::note(tr("A sheet's title and its file in the file manager follow its "
                                                   "first heading or line, a few seconds after you stop typing."),
                                                box));

    connect(&m_settings, &EditorSettings::changed, this, &EditingSettingsView::refresh);
    // Comes last because the check box pointers have no initial value and refresh() uses all four.
    refresh();
}

QCheckBox* EditingSettingsView::addSwitch(const QString& text, void (EditorSettings::*set)(bool))
{
    QWidget* box = findChild<QGroupBox*>();
    auto* toggle = new QCheckBox(text, box);
    box->layout()->addWidget(toggle);
    // The setter's pointer is copied into the lambda, so one handler serves every switch.
    connect(toggle, &QCheckBox::toggled, this, [this, set](bool on) { (m_settings.*set)(on); });
    return toggle;
}

void EditingSettingsView::refresh()
{
    const std::pair<QCheckBox*, bool> shown[] = {
        {m_spellCheck, m_settings.spellCheck()},
        {m_typewriter, m_settings.typewriter()},
        {m_focusMode, m_settings.focusMode()},
        {m_autoName, m_settings.autoNameSheets()},
    };
    for (const auto& [toggle, on] : shown) {
        // setChecked() sends toggled when the state changes, which would call the setter again
        // while a change is still being reported.
        const QSignalBlocker blocker(toggle);
        toggle->setChecked(on);
    }
}
