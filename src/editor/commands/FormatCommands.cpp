/*
 * Builds the editor menus' rows as plain data and carries out a chosen row. Each list call makes
 * fresh rows whose titles are translated there and then and whose JSON messages are complete.
 * perform() later looks at the row's kind, fetches the bridge of the editor active at that moment
 * and hands the message on, so a row isn't tied to the editor that was open when its list was
 * built.
 */
#include "FormatCommands.h"

#include "EditorController.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;
using Shortcuts::Command;

namespace FormatCommands {

namespace {

// The context must equal the one in the QT_TRANSLATE_NOOP marks below: the marks only make the
// texts known to the translation tools, and this lookup finds them by context and text. Without a
// match the English text comes back.
QString tr(const char* text)
{
    return QCoreApplication::translate("FormatCommands", text);
}

// Takes the untranslated title. takesKeyboard keeps its default, false, so a row that needs it
// sets it afterwards, as editItems() does.
EditorMenuItem item(const char* title, std::optional<Command> shortcut, QJsonObject message)
{
    return {EditorMenuItem::Kind::command, tr(title), shortcut, std::move(message), {}};
}

QJsonObject ofType(const char* type)
{
    return {{"type"_L1, QLatin1String(type)}};
}

// Puts the name under "cmd" with the fixed type "command": named("table") gives
// {"type":"command","cmd":"table"}, whereas ofType("bold") gives just {"type":"bold"}.
QJsonObject named(const char* cmd)
{
    return {{"type"_L1, "command"_L1}, {"cmd"_L1, QLatin1String(cmd)}};
}

// Level 0 stands for a plain paragraph: formatItems() sends it for Paragraph, and 1 to 3 for the
// headings.
QJsonObject heading(int level)
{
    return {{"type"_L1, "setHeading"_L1}, {"level"_L1, level}};
}

QJsonObject highlight(const QString& color)
{
    return {{"type"_L1, "setHighlight"_L1}, {"color"_L1, color}};
}

}  // namespace

QList<EditorMenuItem> editItems()
{
    EditorMenuItem find = item(QT_TRANSLATE_NOOP("FormatCommands", "Find\u2026"), Command::find, ofType("openFind"));
    find.takesKeyboard = true;
    return {find};
}

QList<EditorMenuItem> insertItems()
{
    return {
        item(QT_TRANSLATE_NOOP("FormatCommands", "Link\u2026"), Command::insertLink, ofType("requestLinkDialog")),
        {EditorMenuItem::Kind::image, tr(QT_TRANSLATE_NOOP("FormatCommands", "Image\u2026")), {}, {}, {}},
        EditorMenuItem::separator(),
        item(QT_TRANSLATE_NOOP("FormatCommands", "Table"), {}, named("table")),
        item(QT_TRANSLATE_NOOP("FormatCommands", "Equation"), {}, named("equation")),
        item(QT_TRANSLATE_NOOP("FormatCommands", "Table of Contents"), {}, named("toc")),
        item(QT_TRANSLATE_NOOP("FormatCommands", "Divider"), {}, named("divider")),
        EditorMenuItem::separator(),
        item(QT_TRANSLATE_NOOP("FormatCommands", "Annotation\u2026"), Command::insertAnnotation,
             ofType("requestAnnotateDialog")),
    };
}

QList<EditorMenuItem> formatItems()
{
    return {
        item(QT_TRANSLATE_NOOP("FormatCommands", "Bold"), Command::bold, ofType("bold")),
        item(QT_TRANSLATE_NOOP("FormatCommands", "Italic"), Command::italic, ofType("italic")),
        item(QT_TRANSLATE_NOOP("FormatCommands", "Underline"), Command::underline, named("underline")),
        item(QT_TRANSLATE_NOOP("FormatCommands", "Strikethrough"), Command::strikethrough, ofType("strike")),
        EditorMenuItem::separator(),
        {EditorMenuItem::Kind::highlightSubmenu, tr(QT_TRANSLATE_NOOP("FormatCommands", "Highlight")), {}, {}, {}},
        item(QT_TRANSLATE_NOOP("FormatCommands", "Comment"), Command::comment, ofType("comment")),
        EditorMenuItem::separator(),
        item(QT_TRANSLATE_NOOP("FormatCommands", "Heading 1"), Command::heading1, heading(1)),
        item(QT_TRANSLATE_NOOP("FormatCommands", "Heading 2"), Command::heading2, heading(2)),
        item(QT_TRANSLATE_NOOP("FormatCommands", "Heading 3"), Command::heading3, heading(3)),
        item(QT_TRANSLATE_NOOP("FormatCommands", "Paragraph"), Command::paragraph, heading(0)),
        EditorMenuItem::separator(),
        item(QT_TRANSLATE_NOOP("FormatCommands", "Bullet List"), Command::bulletList, ofType("toggleBulletList")),
        item(QT_TRANSLATE_NOOP("FormatCommands", "Numbered List"), Command::numberedList, ofType("toggleOrderedList")),
        item(QT_TRANSLATE_NOOP("FormatCommands", "Block Quote"), Command::blockQuote, ofType("blockquote")),
    };
}

QList<EditorMenuItem> highlightItems()
{
    QList<EditorMenuItem> items{
        item(QT_TRANSLATE_NOOP("FormatCommands", "Highlight"), Command::highlight, ofType("highlight")),
        EditorMenuItem::separator(),
    };
    // Colour titles come from HighlightColor and don't pass through tr() here. Only these rows
    // carry a swatch.
    for (const HighlightColor& color : HighlightColor::allCases())
        items.append({EditorMenuItem::Kind::command, color.title(), {}, highlight(color.hex()), color});
    items.append(EditorMenuItem::separator());
    // An empty colour, not a missing one, takes the highlight away.
    items.append(item(QT_TRANSLATE_NOOP("FormatCommands", "Remove Highlight"), {}, highlight(QString())));
    return items;
}

// Reads the controller's stored flag, which can outlive a bridge destroyed without a release;
// perform() therefore tests the pointer itself.
bool isEnabled(const EditorController& controller)
{
    return controller.hasActiveEditor();
}

void perform(const EditorMenuItem& item, const EditorController& controller)
{
    TiptapBridge* bridge = controller.activeBridge();
    if (!bridge)
        return;
    // Separators and the submenu's placeholder send nothing. They are listed instead of left to a
    // default, so a compiler can point out a newly added kind that has no case.
    switch (item.kind) {
    case EditorMenuItem::Kind::command:
        if (item.takesKeyboard)
            bridge->sendTakingKeyboard(item.message);
        else
            bridge->send(item.message);
        break;
    case EditorMenuItem::Kind::image: bridge->requestImage(); break;
    case EditorMenuItem::Kind::separator:
    case EditorMenuItem::Kind::highlightSubmenu: break;
    }
}

}  // namespace FormatCommands
