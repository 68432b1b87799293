#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

class UserDefaults;

// One tab of the settings window. The window opens on the tab stored under
// "settings_tab" (its raw value); whoever stores one there, before or while
// the window is open, selects it.
class SettingsTab {
public:
    enum Case { appearance, editing, goals, backups };

    static inline const QString storageKey = QStringLiteral("settings_tab");
    // Every tab is this wide; the height follows the tab.
    static constexpr int windowWidth = 460;

    constexpr SettingsTab(Case value) : m_case(value) {}
    static std::optional<SettingsTab> fromRawValue(QStringView raw);
    static const QList<SettingsTab>& allCases();
    // The stored tab; appearance when nothing or no tab's raw value is stored.
    static SettingsTab stored(const UserDefaults& defaults);

    constexpr Case value() const { return m_case; }
    QString rawValue() const;
    QString title() const;
    QString symbolName() const;
    int windowHeight() const;
    void store(UserDefaults& defaults) const;

    friend bool operator==(SettingsTab, SettingsTab) = default;

private:
    Case m_case;
};
