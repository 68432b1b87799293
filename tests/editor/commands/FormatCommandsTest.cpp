/*
 * Checks the menu items that FormatCommands offers and what performing them sends to the editor's
 * page. A performed item goes through the controller to its active bridge and on to a recorder
 * standing in for the page, where the tests read the messages back. The item lists are compared
 * entry by entry with tables of titles, shortcuts and JSON. The other tests cover what those
 * tables cannot show: the exact text of two values, the colour swatches, a controller without a
 * usable editor, and the image item, which raises a signal instead of sending a message.
 */
#include "EditorController.h"
#include "FormatCommands.h"
#include "RecordingScriptSink.h"

#include <QJsonDocument>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// An active editor whose page is a recorder.
struct ActiveEditor {
    // The members are destroyed in reverse order, so the controller goes before the bridge it
    // points to, and the bridge before its page. Keep them declared in this order.
    ActiveEditor() { bridge.setScriptSink(&page); controller.setActiveBridge(&bridge); }
    RecordingScriptSink page;
    TiptapBridge bridge;
    EditorController controller;
};

// Text that is not a JSON object gives an empty object, so a slip in a table shows up as a failed
// comparison.
QJsonObject json(const char* text)
{
    return QJsonDocument::fromJson(text).object();
}

struct Expected {
    QString title;
    QString keys;           // empty: no shortcut
    // Read for command items only. The image item has none either, as it is of a kind of its own.
    const char* message;    // nullptr: a separator or a submenu
};

// Returns void because ASSERT_EQ needs that. A failed assertion leaves this function alone, so the
// caller still goes on to its next list.
void expectItems(const QList<EditorMenuItem>& items, const std::vector<Expected>& expected)
{
    // Checked first, so that the loop can index both lists by the same number.
    ASSERT_EQ(items.size(), qsizetype(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        const EditorMenuItem& item = items[qsizetype(i)];
        // Adds the item's title to any failure below, which would otherwise name only the line in
        // this loop.
        SCOPED_TRACE(expected[i].title.toStdString());
        EXPECT_EQ(item.title, expected[i].title);
        EXPECT_EQ(item.shortcut ? Shortcuts::keys(*item.shortcut) : QString(), expected[i].keys);
        if (item.kind != EditorMenuItem::Kind::command)
            continue;
        // A new editor for each item, so exactly one recorded message must be this item's.
        ActiveEditor editor;
        FormatCommands::perform(item, editor.controller);
        ASSERT_EQ(editor.page.commands().size(), 1);
        // Compared as parsed objects, so the order of the keys in the script does not matter.
        EXPECT_EQ(editor.page.commands().first(), json(expected[i].message));
    }
}

TEST(FormatCommandsTest, EachItemSendsExactlyItsMessage)
{
    expectItems(FormatCommands::editItems(), {{u"Find\u2026"_s, u"Ctrl+F"_s, R"({"type":"openFind"})"}});
    expectItems(FormatCommands::insertItems(), {
        {u"Link\u2026"_s, u"Ctrl+K"_s, R"({"type":"requestLinkDialog"})"},
        {u"Image\u2026"_s, {}, nullptr},
        {{}, {}, nullptr},
        {u"Table"_s, {}, R"({"type":"command","cmd":"table"})"},
        {u"Equation"_s, {}, R"({"type":"command","cmd":"equation"})"},
        {u"Table of Contents"_s, {}, R"({"type":"command","cmd":"toc"})"},
        {u"Divider"_s, {}, R"({"type":"command","cmd":"divider"})"},
        {{}, {}, nullptr},
        {u"Annotation\u2026"_s, u"Ctrl+Shift+K"_s, R"({"type":"requestAnnotateDialog"})"},
    });
    // The order counts as well: the next test takes Paragraph from this list by its index, 11.
    expectItems(FormatCommands::formatItems(), {
        {u"Bold"_s, u"Ctrl+B"_s, R"({"type":"bold"})"},
        {u"Italic"_s, u"Ctrl+I"_s, R"({"type":"italic"})"},
        {u"Underline"_s, u"Ctrl+U"_s, R"({"type":"command","cmd":"underline"})"},
        {u"Strikethrough"_s, u"Ctrl+Shift+X"_s, R"({"type":"strike"})"},
        {{}, {}, nullptr},
        {u"Highlight"_s, {}, nullptr},
        {u"Comment"_s, u"Ctrl+/"_s, R"({"type":"comment"})"},
        {{}, {}, nullptr},
        {u"Heading 1"_s, u"Ctrl+Shift+1"_s, R"({"type":"setHeading","level":1})"},
        {u"Heading 2"_s, u"Ctrl+Shift+2"_s, R"({"type":"setHeading","level":2})"},
        {u"Heading 3"_s, u"Ctrl+Shift+3"_s, R"({"type":"setHeading","level":3})"},
        {u"Paragraph"_s, u"Ctrl+Shift+0"_s, R"({"type":"setHeading","level":0})"},
        {{}, {}, nullptr},
        {u"Bullet List"_s, u"Ctrl+Shift+8"_s, R"({"type":"toggleBulletList"})"},
        {u"Numbered List"_s, u"Ctrl+Shift+7"_s, R"({"type":"toggleOrderedList"})"},
        {u"Block Quote"_s, u"Ctrl+Shift+B"_s, R"({"type":"blockquote"})"},
    });
    expectItems(FormatCommands::highlightItems(), {
        {u"Highlight"_s, u"Ctrl+Shift+H"_s, R"({"type":"highlight"})"},
        {{}, {}, nullptr},
        {u"Yellow"_s, {}, R"({"type":"setHighlight","color":"#fff9c4"})"},
        {u"Green"_s, {}, R"({"type":"setHighlight","color":"#c8e6c9"})"},
        {u"Blue"_s, {}, R"({"type":"setHighlight","color":"#bbdefb"})"},
        {u"Red"_s, {}, R"({"type":"setHighlight","color":"#ffcdd2"})"},
        {u"Purple"_s, {}, R"({"type":"setHighlight","color":"#e1bee7"})"},
        {{}, {}, nullptr},
        {u"Remove Highlight"_s, {}, R"({"type":"setHighlight","color":""})"},
    });
}

TEST(FormatCommandsTest, TheLevelIsAnIntegerAndTheRemovedColourAnEmptyString)
{
    ActiveEditor editor;
    // Each perform adds one script, so Paragraph's is scripts[0] and Remove Highlight's is
    // scripts[1].
    FormatCommands::perform(FormatCommands::formatItems()[11], editor.controller);     // Paragraph
    FormatCommands::perform(FormatCommands::highlightItems().last(), editor.controller);  // Remove Highlight
    // Looks at the raw script, because the parsed comparison above does not show how the number
    // was written: 0 and 0.0 are both just numbers there.
    EXPECT_TRUE(editor.page.scripts[0].contains(uR"("level":0)"_s)) << editor.page.scripts[0].toStdString();
    EXPECT_TRUE(editor.page.scripts[1].contains(uR"("color":"")"_s)) << editor.page.scripts[1].toStdString();
}

TEST(FormatCommandsTest, ColourItemsCarryTheirSwatch)
{
    const QList<EditorMenuItem> items = FormatCommands::highlightItems();
    // The swatch must be there exactly when the message has a colour starting with "#". Highlight
    // and the separators have no colour and Remove Highlight has an empty one, so all of these
    // must go without.
    for (const EditorMenuItem& item : items)
        EXPECT_EQ(item.swatch.has_value(), item.message.value("color"_L1).toString().startsWith(u'#'));
}

TEST(FormatCommandsTest, WithoutAnActiveEditorNothingIsEnabledOrSent)
{
    ActiveEditor editor;
    EditorController idle;
    EXPECT_FALSE(FormatCommands::isEnabled(idle));
    EXPECT_TRUE(FormatCommands::isEnabled(editor.controller));
    // Performed on the idle controller while another one has an editor, so the empty page below
    // also shows that nothing strays to that other editor.
    for (const EditorMenuItem& item : FormatCommands::formatItems() + FormatCommands::insertItems())
        FormatCommands::perform(item, idle);
    EXPECT_TRUE(editor.page.scripts.isEmpty());

    // An editor whose bridge went away without a release keeps its flag but
    // has no page to send to.
    auto* gone = new TiptapBridge;
    EditorController stale;
    stale.setActiveBridge(gone);
    delete gone;
    // The bridge is already deleted, so perform() has to notice that it is gone and return without
    // using it.
    FormatCommands::perform(FormatCommands::formatItems().first(), stale);
    EXPECT_TRUE(stale.hasActiveEditor());
}

TEST(FormatCommandsTest, ImageAsksTheEditorForItsPanelAndSendsNothing)
{
    const EditorMenuItem image = FormatCommands::insertItems()[1];
    // Guards the index: if the list were reordered, the test would stop here and not go on with
    // another item.
    ASSERT_EQ(image.kind, EditorMenuItem::Kind::image);
    ActiveEditor editor;
    // With no one listening for the request, nothing happens.
    FormatCommands::perform(image, editor.controller);
    // The spy starts after the first perform, so the count of 1 below belongs to the second alone.
    // The empty page covers both.
    QSignalSpy requests(&editor.bridge, &TiptapBridge::imageRequested);
    FormatCommands::perform(image, editor.controller);
    EXPECT_EQ(requests.count(), 1);
    EXPECT_TRUE(editor.page.scripts.isEmpty());
}

}  // namespace
