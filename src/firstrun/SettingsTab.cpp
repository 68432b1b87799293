/*
 * Maps each settings tab to its stored text, title, symbol and window height, and saves or
 * restores the chosen tab. Storage uses rawValue() and reading goes back through fromRawValue(),
 * so the two share one spelling. Titles are translated and never stored.
 */
#include "SettingsTab.h"

#include "UserDefaults.h"

#include <QCoreApplication>

std::optional<SettingsTab> SettingsTab::fromRawValue(QStringView raw)
{
    // Searches allCases() by exact, case-sensitive text; a tab left out of that list could be
    // stored but not restored.
    for (const SettingsTab tab : allCases()) {
        if (tab.rawValue() == raw)
            return tab;
    }
    return std::nullopt;
}

const QList<SettingsTab>& SettingsTab::allCases()
{
    static const QList<SettingsTab> cases = {appearance, editing, goals, backups};
    return cases;
}

SettingsTab SettingsTab::stored(const UserDefaults& defaults)
{
    // A missing value and an unknown text both end at appearance.
    return fromRawValue(defaults.stringValue(storageKey).value_or(QString())).value_or(appearance);
}

QString SettingsTab::rawValue() const
{
    // These texts are what is stored: after a rename, a tab saved under the old text would open as
    // appearance. The return after the switch covers a value outside the enum.
    switch (m_case) {
    case appearance: return QStringLiteral("appearance");
    case editing: return QStringLiteral("editing");
    case goals: return QStringLiteral("goals");
    case backups: return QStringLiteral("backups");
    }
    return {};
}

QString SettingsTab::title() const
{
    switch (m_case) {
    case appearance: return QCoreApplication::translate("SettingsTab", "Appearance");
    case editing: return QCoreApplication::translate("SettingsTab", "Editing");
    case goals: return QCoreApplication::translate("SettingsTab", "Goals");
    case backups: return QCoreApplication::translate("SettingsTab", "Backups");
    }
    return {};
}

QString SettingsTab::symbolName() const
{
    switch (m_case) {
    case appearance: return QStringLiteral("paintpalette");
    case editing: return QStringLiteral("text.cursor");
    case goals: return QStringLiteral("target");
    case backups: return QStringLiteral("externaldrive.badge.timemachine");
    }
    return {};
}

int SettingsTab::windowHeight() const
{
    // Only the height varies; the width is the constant windowWidth.
    switch (m_case) {
    case appearance: return 590;
    case editing: return 440;
    case goals: return 440;
    case backups: return 500;
    }
    return 440;
}

void SettingsTab::store(UserDefaults& defaults) const
{
    defaults.setValue(storageKey, rawValue());
}
