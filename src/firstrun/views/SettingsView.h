#pragma once

#include "SettingsTab.h"

#include <QTabWidget>

class AppearanceController;
class EditorSettings;
class ReminderSettings;
class UserDefaults;

// The settings window's content: the Appearance, Editing, Goals and Backups
// tabs. It opens on the tab stored under "settings_tab", stores every tab
// chosen at once, follows a tab stored elsewhere while open, and is 460
// wide and as high as the chosen tab asks. The Backups page is handed in
// (none: an empty page).
class SettingsView final : public QTabWidget {
    Q_OBJECT
public:
    SettingsView(EditorSettings& settings, AppearanceController& appearance, UserDefaults& defaults,
                 QWidget* backups, QWidget* parent = nullptr);
    ~SettingsView() override;

    SettingsTab tab() const;
    ReminderSettings& reminder() const { return *m_reminder; }

private:
    void showStoredTab();
    void fitTab();

    UserDefaults& m_defaults;
    ReminderSettings* m_reminder;
};
