/*
 * Triggers the menus' actions and checks where they end up. Insert and Format items go through
 * EditorController to the active TiptapBridge, whose script sink records the commands, so they
 * depend on an editor. View items write to EditorSettings and work without one; their results are
 * read from the marks, the store and the application palette. Items are looked up by their visible
 * text, so a changed title fails here too.
 */
#include "AppPalettes.h"
#include "AppearanceController.h"
#include "ColorSchemeSource.h"
#include "EditorController.h"
#include "EditorSettings.h"
#include "FormatMenus.h"
#include "SettingsFixture.h"
#include "ViewMenus.h"
#include "core/RecordingScriptSink.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

using namespace Qt::StringLiterals;

namespace {

// Always light, so that the System choice has a known result on any machine.
class LightDesktop final : public ColorSchemeSource {
public:
    bool prefersDark() const override { return false; }
};

QStringList titles(const QList<QAction*>& actions)
{
    QStringList result;
    for (const QAction* action : actions)
        result.append(action->isSeparator() ? u"—"_s : action->text());
    return result;
}

// Returns the first item whose text matches exactly, ellipsis included. A miss records a failure
// and returns null; it doesn't end the test.
QAction* find(const QList<QAction*>& actions, const QString& title)
{
    for (QAction* action : actions) {
        if (action->text() == title)
            return action;
    }
    ADD_FAILURE() << "no item " << title.toStdString();
    return nullptr;
}

// Every item of the menus, submenus included, but not the submenus' own entries.
QList<QAction*> items(const QList<QAction*>& actions)
{
    QList<QAction*> all;
    for (QAction* action : actions) {
        if (action->menu())
            all += items(action->menu()->actions());
        else if (!action->isSeparator())
            all.append(action);
    }
    return all;
}

TEST(FormatMenusTest, ItemsAreEnabledOnlyWithAnEditorAndTheHighlightSubmenuAlwaysOpens)
{
    EditorController controller;
    FormatMenus menus(controller);
    EXPECT_EQ(menus.insertMenu()->title(), u"Insert"_s);
    EXPECT_EQ(menus.formatMenu()->title(), u"Format"_s);
    EXPECT_EQ(titles(menus.insertMenu()->actions()),
              (QStringList{u"Link\u2026"_s, u"Image\u2026"_s, u"—"_s, u"Table"_s, u"Equation"_s,
                           u"Table of Contents"_s, u"Divider"_s, u"—"_s, u"Annotation\u2026"_s}));
    QAction* highlight = find(menus.formatMenu()->actions(), u"Highlight"_s);
    // A fatal check, as the submenu is dereferenced from here on.
    ASSERT_TRUE(highlight && highlight->menu());
    EXPECT_EQ(titles(highlight->menu()->actions()),
              (QStringList{u"Highlight"_s, u"—"_s, u"Yellow"_s, u"Green"_s, u"Blue"_s, u"Red"_s, u"Purple"_s, u"—"_s,
                           u"Remove Highlight"_s}));
    EXPECT_FALSE(find(highlight->menu()->actions(), u"Yellow"_s)->icon().isNull());

    const QList<QAction*> all =
        menus.editActions() + items(menus.insertMenu()->actions()) + items(menus.formatMenu()->actions());
    // One edit action, 7 items under Insert (nine entries less two separators), 12 under Format
    // outside the highlight submenu, and 7 inside it (again nine less two). The entry that opens
    // the submenu isn't counted, as items() replaces it with its contents.
    EXPECT_EQ(all.size(), 1 + 7 + 12 + 7);
    for (QAction* action : all)
        EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
    // The entry stays enabled while the items in it are disabled, so the submenu can be opened and
    // read without an editor.
    EXPECT_TRUE(highlight->isEnabled());

    RecordingScriptSink page;
    TiptapBridge bridge;
    // The bridge gets its sink before it becomes active, so whatever the menus send can be
    // recorded.
    bridge.setScriptSink(&page);
    controller.setActiveBridge(&bridge);
    for (QAction* action : all)
        EXPECT_TRUE(action->isEnabled()) << action->text().toStdString();
    EXPECT_EQ(find(menus.formatMenu()->actions(), u"Bold"_s)->shortcut(), QKeySequence(u"Ctrl+B"_s));

    find(menus.formatMenu()->actions(), u"Paragraph"_s)->trigger();
    find(highlight->menu()->actions(), u"Remove Highlight"_s)->trigger();
    menus.editActions().first()->trigger();
    // The full list shows the order of the three triggers and that making the bridge active sent
    // no command of its own. Paragraph is sent as a heading of level 0.
    EXPECT_EQ(page.commands(), (QList<QJsonObject>{
                                   {{u"type"_s, u"setHeading"_s}, {u"level"_s, 0}},
                                   {{u"type"_s, u"setHighlight"_s}, {u"color"_s, u""_s}},
                                   {{u"type"_s, u"openFind"_s}},
                               }));

    // A shortcut pressed as the editor goes away sends nothing.
    controller.setActiveBridge(nullptr);
    // The page still exists, so a command that got through would be counted as a fourth.
    find(menus.formatMenu()->actions(), u"Bold"_s)->trigger();
    EXPECT_EQ(page.commands().size(), 3);
}

class ViewMenusTest : public SettingsFixture {};

TEST_F(ViewMenusTest, TheViewItemsWorkAndAreStoredWithNoSheetOpen)
{
    EditorSettings settings;
    EditorController controller;
    ViewMenus menus(settings, controller);
    EXPECT_EQ(titles(menus.viewActions()),
              (QStringList{u"Typewriter Mode"_s, u"Focus Mode"_s, u"Drop Cap"_s, u"Text Width"_s, u"Appearance"_s,
                           u"—"_s, u"Make Text Bigger"_s, u"Make Text Smaller"_s, u"Actual Size"_s, u"—"_s}));
    EXPECT_EQ(titles(menus.editActions()), (QStringList{u"Spelling and Grammar"_s, u"Speech"_s}));

    // No bridge is ever set in this test, yet the toggles are enabled. One trigger turns each on,
    // as they are off in a fresh store.
    for (const QString& title : {u"Typewriter Mode"_s, u"Focus Mode"_s, u"Drop Cap"_s}) {
        QAction* toggle = find(menus.viewActions(), title);
        EXPECT_TRUE(toggle->isEnabled());
        toggle->trigger();
        EXPECT_TRUE(toggle->isChecked());
    }
    QAction* spelling = menus.editActions().first()->menu()->actions().first();
    EXPECT_EQ(spelling->text(), u"Check Spelling While Typing"_s);
    EXPECT_TRUE(spelling->isEnabled());
    spelling->trigger();
    find(find(menus.viewActions(), u"Text Width"_s)->menu()->actions(), u"Full Width"_s)->trigger();
    EXPECT_EQ(find(menus.viewActions(), u"Typewriter Mode"_s)->shortcut(), QKeySequence(u"Ctrl+Shift+T"_s));

    // A setting changed elsewhere shows in the marks.
    settings.setDropCap(false);
    // The setter was called on the settings and not on the menu, so the mark can only change by
    // the menu following the settings. The width chosen earlier keeps its mark.
    EXPECT_FALSE(find(menus.viewActions(), u"Drop Cap"_s)->isChecked());
    EXPECT_TRUE(find(find(menus.viewActions(), u"Text Width"_s)->menu()->actions(), u"Full Width"_s)->isChecked());

    // Drops the store in memory and reads the file again, so the values below must have reached
    // the disk. Drop Cap was switched on by its item and off by the setter, and the later write is
    // the one that counts.
    restart();
    EditorSettings reread;
    EXPECT_TRUE(reread.typewriter());
    EXPECT_TRUE(reread.focusMode());
    EXPECT_FALSE(reread.dropCap());
    EXPECT_TRUE(reread.spellCheck());
    EXPECT_EQ(reread.contentWidth(), ContentWidth::full);
}

TEST_F(ViewMenusTest, TextSizeItemsEnableByTheSizeAndStepIntoRange)
{
    EditorSettings settings;
    EditorController controller;
    ViewMenus menus(settings, controller);
    QAction* bigger = find(menus.viewActions(), u"Make Text Bigger"_s);
    QAction* smaller = find(menus.viewActions(), u"Make Text Smaller"_s);
    QAction* actual = find(menus.viewActions(), u"Actual Size"_s);
    // The text starts at its default size, so there is nothing to reset.
    EXPECT_FALSE(actual->isEnabled());

    settings.setFontSize(72);
    // 72 is the upper end of the range and 8 the lower, and at each end the item that would step
    // outside is disabled. Triggering a disabled QAction does nothing.
    EXPECT_FALSE(bigger->isEnabled());
    bigger->trigger();  // by its shortcut, while disabled: no change
    smaller->trigger();
    EXPECT_EQ(settings.fontSize(), 71);

    settings.setFontSize(8);
    EXPECT_FALSE(smaller->isEnabled());
    bigger->trigger();
    EXPECT_EQ(settings.fontSize(), 9);

    // A size set directly may lie outside the range. The step down then lands on the limit: 100 -
    // 1 = 99 is brought to 72.
    settings.setFontSize(100);
    EXPECT_FALSE(bigger->isEnabled());
    smaller->trigger();
    EXPECT_EQ(settings.fontSize(), 72);
    actual->trigger();
    EXPECT_FALSE(actual->isEnabled());
    // Actual Size stores the default as a number of its own and disables itself, since the size
    // now matches.
    EXPECT_EQ(defaults->value(u"editor_font_size"_s), QVariant(16.0));
}

TEST_F(ViewMenusTest, DarkAppliesAtOnce)
{
    LightDesktop desktop;
    AppearanceController appearance(desktop);
    EditorSettings settings;
    // The menus know the settings but not this controller, so a choice in the picker reaches the
    // palette only through the settings it follows here.
    appearance.follow(settings);
    EditorController controller;
    ViewMenus menus(settings, controller);
    QMenu* picker = find(menus.viewActions(), u"Appearance"_s)->menu();

    find(picker->actions(), u"Dark"_s)->trigger();
    EXPECT_EQ(defaults->value(u"app_appearance"_s), QVariant(u"dark"_s));
    EXPECT_TRUE(appearance.isDark());
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), AppPalettes::dark().color(QPalette::Window));
    EXPECT_TRUE(find(picker->actions(), u"Dark"_s)->isChecked());

    // System hands the decision back to the desktop, which is light here, so the dark palette must
    // be given up.
    find(picker->actions(), u"System"_s)->trigger();
    EXPECT_FALSE(appearance.isDark());
    EXPECT_EQ(defaults->value(u"app_appearance"_s), QVariant(u"system"_s));
}

TEST_F(ViewMenusTest, TheSpeechItemNeedsAnEditorAndFollowsThePage)
{
    EditorSettings settings;
    EditorController controller;
    ViewMenus menus(settings, controller);
    // The same action stays in use throughout; only its text and enabled state change, so the
    // pointer remains good.
    QAction* speech = menus.readAloudAction();
    EXPECT_EQ(speech->text(), u"Read Aloud"_s);
    EXPECT_FALSE(speech->isEnabled());
    EXPECT_EQ(speech->shortcut(), QKeySequence(u"Ctrl+Alt+R"_s));

    RecordingScriptSink page;
    TiptapBridge bridge;
    bridge.setScriptSink(&page);
    controller.setActiveBridge(&bridge);
    EXPECT_TRUE(speech->isEnabled());
    // Triggering sends just the toggle command. The label follows the state reported by the page,
    // which the test supplies through updateReadAloudState(), as the recording sink runs no script
    // that could answer.
    speech->trigger();
    EXPECT_EQ(page.types(), QStringList{u"readAloudToggle"_s});
    controller.updateReadAloudState(u"playing"_s);
    EXPECT_EQ(speech->text(), u"Stop Reading Aloud"_s);
    controller.updateReadAloudState(u"stopped"_s);
    EXPECT_EQ(speech->text(), u"Read Aloud"_s);
}

}  // namespace
