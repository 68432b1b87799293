/*
 * Fills a tab widget with one page for each settings tab and keeps the current tab and the stored
 * one in step. A tab picked by the writer is stored and the window resized to it; a change of the
 * stored value comes back through showStoredTab, which selects without storing.
 */
#include "SettingsView.h"

#include "AppearanceSettingsView.h"
#include "EditingSettingsView.h"
#include "GoalsSettingsView.h"
#include "ReminderSettings.h"
#include "SymbolIcons.h"
#include "TextStyles.h"
#include "UserDefaults.h"

#include <QSignalBlocker>

SettingsView::SettingsView(EditorSettings& settings, AppearanceController& appearance, UserDefaults& defaults,
                           QWidget* backups, QWidget* parent)
    : QTabWidget(parent), m_defaults(defaults), m_reminder(new ReminderSettings(defaults, this))
{
    setDocumentMode(true);
    // Pages are added in the order of allCases(), which tab() and the store handler use to turn an
    // index back into a tab. showStoredTab takes the tab's value as the index, so both orders must
    // agree.
    for (const SettingsTab tab : SettingsTab::allCases()) {
        QWidget* page = nullptr;
        switch (tab.value()) {
        case SettingsTab::appearance: page = new AppearanceSettingsView(settings, appearance); break;
        case SettingsTab::editing: page = new EditingSettingsView(settings); break;
        case SettingsTab::goals: page = new GoalsSettingsView(settings, *m_reminder); break;
        case SettingsTab::backups: page = backups ? backups : new QWidget; break;
        }
        addTab(page, SymbolIcons::tintedIcon(tab.symbolName(), TextTone::primary), tab.title());
    }
    showStoredTab();
    connect(this, &QTabWidget::currentChanged, this, [this](int index) {
        SettingsTab::allCases().at(index).store(m_defaults);
        fitTab();
    });
    connect(&m_defaults, &UserDefaults::valueChanged, this, [this](const QString& key) {
        if (key == SettingsTab::storageKey)
            showStoredTab();
    });
}

SettingsView::~SettingsView() = default;

SettingsTab SettingsView::tab() const
{
    // With no current page the index is -1, and value() falls back to the appearance tab.
    return SettingsTab::allCases().value(currentIndex(), SettingsTab::appearance);
}

void SettingsView::showStoredTab()
{
    // Showing the stored tab writes nothing: a string naming no tab stays
    // until the writer picks one.
    const QSignalBlocker blocker(this);
    setCurrentIndex(int(SettingsTab::stored(m_defaults).value()));
    // The blocked signal would have resized the window, so it is done here by hand.
    fitTab();
}

void SettingsView::fitTab()
{
    setFixedSize(SettingsTab::windowWidth, tab().windowHeight());
}
