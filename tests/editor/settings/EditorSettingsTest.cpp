/*
 * Checks the editor settings against their store: which stored values are taken as they stand,
 * which give way to a default, and what the setters write. Tests put raw values under the keys, or
 * set them through one settings object, and then read them through a new one, mostly with a
 * restart of the fixture in between. The colour tests deal with a single dictionary that holds the
 * overrides of both schemes, and with the palette that results from it.
 */
#include "EditorSettings.h"
#include "SettingsFixture.h"

#include <QSignalSpy>

#include <functional>

namespace {

using EditorSettingsTest = SettingsFixture;

TEST_F(EditorSettingsTest, AnEmptyStoreGivesTheDefaults)
{
    EditorSettings settings;
    EXPECT_EQ(settings.appearance(), AppAppearance::system);
    EXPECT_TRUE(settings.colorOverrides().isEmpty());
    EXPECT_EQ(settings.fontFamily(), QStringLiteral("-apple-system"));
    EXPECT_EQ(settings.fontSize(), 16.0);
    EXPECT_FALSE(settings.spellCheck());
    EXPECT_FALSE(settings.typewriter());
    EXPECT_FALSE(settings.focusMode());
    EXPECT_FALSE(settings.dropCap());
    EXPECT_EQ(settings.contentWidth(), ContentWidth::standard);
    EXPECT_EQ(settings.readAloudVoice(), QString());
    EXPECT_EQ(settings.readAloudRate(), 1.0);
    EXPECT_TRUE(settings.autoNameSheets());
    EXPECT_TRUE(settings.allowsWritingTools());
    EXPECT_EQ(settings.dailyGoal(), 500);
    EXPECT_EQ(settings.weeklyGoal(), 3500);
    // If reading stored the default, it could no longer be told from a value the writer chose.
    EXPECT_TRUE(defaults->value("app_appearance").isNull()) << "reading writes nothing";
}

// One row of the reading table: a raw value put under a key, the getter to ask, and the answer
// expected. The type of the stored value is part of the case, so 250 and "250" are different
// inputs.
struct ReadingCase {
    const char* name;
    const char* key;
    QVariant stored;
    std::function<QVariant(const EditorSettings&)> read;
    QVariant expected;
};

// These wrappers give getters of different types one signature, so that a single table can hold
// them.
QVariant fontSize(const EditorSettings& s) { return s.fontSize(); }
QVariant rate(const EditorSettings& s) { return s.readAloudRate(); }
QVariant daily(const EditorSettings& s) { return s.dailyGoal(); }
QVariant weekly(const EditorSettings& s) { return s.weeklyGoal(); }
// Compared by its raw text, which lets a row show that an unknown value such as "Dark" reads as
// "system".
QVariant appearance(const EditorSettings& s) { return s.appearance().rawValue(); }
QVariant overrideCount(const EditorSettings& s) { return s.colorOverrides().size(); }
QVariant autoName(const EditorSettings& s) { return s.autoNameSheets(); }
QVariant writingTools(const EditorSettings& s) { return s.allowsWritingTools(); }
QVariant width(const EditorSettings& s) { return s.contentWidth().rawValue(); }
QVariant family(const EditorSettings& s) { return s.fontFamily(); }
QVariant spellCheck(const EditorSettings& s) { return s.spellCheck(); }

TEST_F(EditorSettingsTest, ReadingRules)
{
    // Numbers: a font size of 7 is kept but 0 gives 16; a rate counts from 0.5 to 2.0 with both
    // ends included, and 0.49 or 2.01 gives 1.0; a goal may be 0 or negative, but text or a double
    // gives the default. Switches: only a stored boolean counts, so auto-naming stored as the text
    // "false" stays on and writing tools stored as 0 stay allowed. Overrides: one value that is
    // not a string drops the whole dictionary, while an unknown key is kept.
    const QList<ReadingCase> cases{
        {"font size 7 is not clamped", "editor_font_size", 7.0, fontSize, 7.0},
        {"font size stored as an integer", "editor_font_size", 18, fontSize, 18.0},
        {"font size 0 is the default", "editor_font_size", 0.0, fontSize, 16.0},
        {"font size as text is the default", "editor_font_size", "20", fontSize, 16.0},
        {"rate 0.5 kept", "read_aloud_rate", 0.5, rate, 0.5},
        {"rate 2.0 kept", "read_aloud_rate", 2.0, rate, 2.0},
        {"rate 0.49 out of range", "read_aloud_rate", 0.49, rate, 1.0},
        {"rate 2.01 out of range", "read_aloud_rate", 2.01, rate, 1.0},
        {"rate 0", "read_aloud_rate", 0.0, rate, 1.0},
        {"daily goal -5 kept", "daily_word_goal", -5, daily, qint64(-5)},
        {"daily goal 0 the writer chose is kept", "daily_word_goal", 0, daily, qint64(0)},
        {"weekly goal 0 the writer chose is kept", "weekly_word_goal", 0, weekly, qint64(0)},
        {"daily goal as text is the default", "daily_word_goal", "250", daily, qint64(500)},
        {"weekly goal as a double is the default", "weekly_word_goal", 2000.0, weekly, qint64(3500)},
        {"appearance dark", "app_appearance", "dark", appearance, "dark"},
        {"appearance light", "app_appearance", "light", appearance, "light"},
        {"appearance Dark is not dark", "app_appearance", "Dark", appearance, "system"},
        {"overrides with one non-string are dropped", "editor_colors",
         QVariantMap{{"dark.bg", "#111111"}, {"light.fg", 12}}, overrideCount, qsizetype(0)},
        {"overrides that are not a dictionary", "editor_colors", "dark.bg", overrideCount, qsizetype(0)},
        {"overrides keep unknown keys", "editor_colors", QVariantMap{{"dark.bg", "#111111"}, {"other", "x"}},
         overrideCount, qsizetype(2)},
        {"auto-naming stored as text is on", "auto_name_sheets", "false", autoName, true},
        {"auto-naming stored as false is off", "auto_name_sheets", false, autoName, false},
        {"writing tools stored as 0 are allowed", "allow_writing_tools", 0, writingTools, true},
        {"writing tools stored as false", "allow_writing_tools", false, writingTools, false},
        {"spell check as text is off", "tiptap_spellcheck", "true", spellCheck, false},
        {"width wide", "tiptap_content_width", "wide", width, "wide"},
        {"width Wide falls back", "tiptap_content_width", "Wide", width, "standard"},
        {"an empty font family stays empty", "editor_font_family", "", family, ""},
    };
    for (const ReadingCase& c : cases) {
        SCOPED_TRACE(c.name);
        defaults->setValue(c.key, c.stored);
        restart();
        EditorSettings settings;
        EXPECT_EQ(c.read(settings), c.expected);
        // The rows share one store and often one key, so each must leave it without a value.
        defaults->remove(c.key);
    }
}

TEST_F(EditorSettingsTest, AStoredAppearanceIsReadWithoutAnInstance)
{
    defaults->setValue("app_appearance", "light");
    defaults->setValue("allow_writing_tools", false);
    // Both calls are static and read the store while no settings object exists.
    EXPECT_EQ(AppAppearance::stored(), AppAppearance::light);
    EXPECT_FALSE(EditorSettings::storedAllowsWritingTools());
}

TEST_F(EditorSettingsTest, EverySetterStoresAtOnceAndASecondInstanceReadsIt)
{
    {
        // The inner block ends this object before the restart, so the second one cannot get its
        // values from it. The values up to the goals all differ from the defaults, so a setter
        // that stored nothing would show.
        EditorSettings settings;
        settings.setAppearance(AppAppearance::dark);
        settings.setFontFamily("Georgia");
        settings.setFontSize(18.5);
        settings.setSpellCheck(true);
        settings.setTypewriter(true);
        settings.setFocusMode(true);
        settings.setDropCap(true);
        settings.setContentWidth(ContentWidth::full);
        settings.setReadAloudVoice("en-gb");
        settings.setReadAloudRate(1.5);
        settings.setAutoNameSheets(false);
        settings.setAllowsWritingTools(false);
        settings.setDailyGoal(0);
        settings.setWeeklyGoal(-1);
        settings.setColorOverride(EditorColor::links, false, QStringLiteral("#00aa00"));
        // Read while the first object is still alive, which shows that the setters store at once
        // and not when the object goes away.
        EXPECT_EQ(defaults->doubleValue("editor_font_size"), 18.5);
        EXPECT_EQ(defaults->integerValue("daily_word_goal"), 0);
        EXPECT_EQ(defaults->stringValue("tiptap_content_width"), QStringLiteral("full"));
    }
    restart();
    EditorSettings reread;
    EXPECT_EQ(reread.appearance(), AppAppearance::dark);
    EXPECT_EQ(reread.fontFamily(), QStringLiteral("Georgia"));
    EXPECT_EQ(reread.fontSize(), 18.5);
    EXPECT_TRUE(reread.spellCheck());
    EXPECT_TRUE(reread.typewriter());
    EXPECT_TRUE(reread.focusMode());
    EXPECT_TRUE(reread.dropCap());
    EXPECT_EQ(reread.contentWidth(), ContentWidth::full);
    EXPECT_EQ(reread.readAloudVoice(), QStringLiteral("en-gb"));
    EXPECT_EQ(reread.readAloudRate(), 1.5);
    EXPECT_FALSE(reread.autoNameSheets());
    EXPECT_FALSE(reread.allowsWritingTools());
    EXPECT_EQ(reread.dailyGoal(), 0) << "a goal of 0 chosen in the settings survives a restart";
    EXPECT_EQ(reread.weeklyGoal(), -1);
    // Given in lower case above and read back in upper case.
    EXPECT_EQ(reread.colorOverride(EditorColor::links, false), QStringLiteral("#00AA00"));
}

TEST_F(EditorSettingsTest, EveryAssignmentIsAnnouncedEvenWithTheSameValue)
{
    EditorSettings settings;
    QSignalSpy changed(&settings, &EditorSettings::changed);
    QSignalSpy appearance(&settings, &EditorSettings::appearanceChanged);
    settings.setTypewriter(true);
    settings.setTypewriter(true);
    settings.setAppearance(AppAppearance::light);
    // The two equal typewriter calls and the appearance call make 3. The appearance call sends
    // both signals, so it is also the 1 below.
    EXPECT_EQ(changed.count(), 3);
    EXPECT_EQ(appearance.count(), 1);
}

class ColorOverrideTest : public SettingsFixture {
protected:
    // The base class sets up first, so that the settings object is made on a ready fixture.
    void SetUp() override
    {
        SettingsFixture::SetUp();
        settings = std::make_unique<EditorSettings>();
    }
    // A missing key and an empty dictionary look the same through this helper, so the tests do not
    // say which of them is left when the last override goes.
    QVariantMap stored() const { return defaults->dictionaryValue("editor_colors").value_or(QVariantMap()); }
    std::unique_ptr<EditorSettings> settings;
};

TEST_F(ColorOverrideTest, IsStoredUpperCasedUnderTheSchemeKey)
{
    settings->setColorOverride(EditorColor::background, true, QStringLiteral("#abcdef"));
    // The flag true picks the dark scheme and the background is stored as "bg", which gives the
    // key "dark.bg".
    EXPECT_EQ(stored(), (QVariantMap{{"dark.bg", "#ABCDEF"}}));
    EXPECT_EQ(settings->palette(true).bg, QStringLiteral("#ABCDEF"));
    EXPECT_EQ(settings->palette(false), ThemePalette::builtIn(false));
    // No value removes the override, and the dictionary is left with no entries.
    settings->setColorOverride(EditorColor::background, true, std::nullopt);
    EXPECT_TRUE(stored().isEmpty());
}

TEST_F(ColorOverrideTest, TheBuiltInColourInAnyCaseRemovesTheKey)
{
    // An override is laid down first, so that the next call has a key to remove. Its colour equals
    // the built-in one except for case, so storing it would only repeat the default.
    settings->setColorOverride(EditorColor::links, true, QStringLiteral("#123456"));
    settings->setColorOverride(EditorColor::links, true, QStringLiteral("#3794ff"));
    EXPECT_FALSE(settings->colorOverride(EditorColor::links, true).has_value());
    EXPECT_FALSE(stored().contains("dark.link"));
}

TEST_F(ColorOverrideTest, ResettingOneSchemeKeepsTheOther)
{
    for (EditorColor color : EditorColor::allCases()) {
        settings->setColorOverride(color, true, QStringLiteral("#010101"));
        settings->setColorOverride(color, false, QStringLiteral("#020202"));
    }
    settings->resetColorOverrides(true);
    // Four colours in two schemes make eight keys. Resetting the dark scheme must leave exactly
    // the four light ones, with their values unchanged.
    EXPECT_EQ(stored(), (QVariantMap{{"light.bg", "#020202"}, {"light.fg", "#020202"},
                                     {"light.heading", "#020202"}, {"light.link", "#020202"}}));
    EXPECT_EQ(settings->palette(true), ThemePalette::builtIn(true));
}

TEST_F(ColorOverrideTest, AStoredOverrideIsUsedAsItStands)
{
    // The object made during set-up is dropped before the store is changed behind its back and the
    // fixture restarted.
    settings.reset();
    defaults->setValue("editor_colors", QVariantMap{{"light.fg", "not a colour"}});
    restart();
    EditorSettings reread;
    // Reading neither checks that the text is a colour nor turns it into upper case, as the setter
    // does.
    EXPECT_EQ(reread.palette(false).fg, QStringLiteral("not a colour"));
}

}  // namespace
