/*
 * Pins the settings tabs with their order, raw strings, titles, symbols and window heights, and
 * checks how the chosen tab is stored and read back. The raw string is what the defaults hold, so
 * changing one would make a stored choice fall back to Appearance.
 */
#include "SettingsTab.h"
#include "UserDefaults.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(SettingsTabTest, RawValuesTitlesAndHeights)
{
    const struct {
        SettingsTab tab;
        const char* raw;
        const char* title;
        const char* symbol;
        int height;
    } cases[] = {
        {SettingsTab::appearance, "appearance", "Appearance", "paintpalette", 590},
        {SettingsTab::editing, "editing", "Editing", "text.cursor", 440},
        {SettingsTab::goals, "goals", "Goals", "target", 440},
        {SettingsTab::backups, "backups", "Backups", "externaldrive.badge.timemachine", 500},
    };
    // Stops the test on a different count, because the loop below indexes both lists up to 3.
    ASSERT_EQ(SettingsTab::allCases().size(), 4);
    for (int index = 0; index < 4; ++index) {
        const auto& expected = cases[index];
        EXPECT_EQ(SettingsTab::allCases().at(index), expected.tab);
        EXPECT_EQ(expected.tab.rawValue(), expected.raw);
        EXPECT_EQ(expected.tab.title(), expected.title);
        EXPECT_EQ(expected.tab.symbolName(), expected.symbol);
        EXPECT_EQ(expected.tab.windowHeight(), expected.height);
        EXPECT_EQ(SettingsTab::fromRawValue(QString::fromLatin1(expected.raw)), expected.tab);
    }
    // The title is not the raw value: the match is case-sensitive, so only "goals" names that tab.
    EXPECT_EQ(SettingsTab::fromRawValue(u"Goals"), std::nullopt);
    EXPECT_EQ(SettingsTab::fromRawValue(u""), std::nullopt);
}

TEST(SettingsTabTest, StoredTabFallsBackToAppearanceAndKeepsTheString)
{
    QTemporaryDir folder;
    UserDefaults defaults(folder.filePath("defaults.json"));
    EXPECT_EQ(SettingsTab::stored(defaults), SettingsTab::appearance);
    // Reading falls back without repairing the entry, so an unknown name is still there
    // afterwards.
    for (const QString& unknown : {QString(), QStringLiteral("chapters")}) {
        defaults.setValue(SettingsTab::storageKey, unknown);
        EXPECT_EQ(SettingsTab::stored(defaults), SettingsTab::appearance);
        EXPECT_EQ(defaults.stringValue(SettingsTab::storageKey), unknown) << "reading leaves the string alone";
    }
    defaults.setValue(SettingsTab::storageKey, true);
    EXPECT_EQ(SettingsTab::stored(defaults), SettingsTab::appearance) << "a value of another type";
    SettingsTab(SettingsTab::backups).store(defaults);
    EXPECT_EQ(defaults.stringValue(SettingsTab::storageKey), QStringLiteral("backups"));
    // Opened on the same file while the first object still exists, so the tab must already have
    // been written to disk.
    UserDefaults reopened(folder.filePath("defaults.json"));
    EXPECT_EQ(SettingsTab::stored(reopened), SettingsTab::backups) << "kept across a restart";
}
