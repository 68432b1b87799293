/*
 * Describes the settings switches as data and routes the text size and speech actions. A caller
 * reads and flips a switch through the member pointers in its Toggle, and text size goes through
 * EditorSettings too, whereas reading aloud is a message to the active page, whose state is read
 * back from EditorController.
 */
#include "ViewCommands.h"

#include "EditorController.h"
#include "EditorSettings.h"
#include "TextSize.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;
using Shortcuts::Command;

namespace ViewCommands {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("ViewCommands", text);
}

}  // namespace

// The rows hold member pointers, not values, so a list stays valid when a setting changes:
// (settings.*toggle.get)() reads the present value.
QList<Toggle> viewToggles()
{
    return {
        {tr(QT_TRANSLATE_NOOP("ViewCommands", "Typewriter Mode")), Command::typewriterMode, &EditorSettings::typewriter,
         &EditorSettings::setTypewriter},
        {tr(QT_TRANSLATE_NOOP("ViewCommands", "Focus Mode")), Command::focusMode, &EditorSettings::focusMode,
         &EditorSettings::setFocusMode},
        {tr(QT_TRANSLATE_NOOP("ViewCommands", "Drop Cap")), {}, &EditorSettings::dropCap, &EditorSettings::setDropCap},
    };
}

Toggle spellingToggle()
{
    return {tr(QT_TRANSLATE_NOOP("ViewCommands", "Check Spelling While Typing")), {}, &EditorSettings::spellCheck,
            &EditorSettings::setSpellCheck};
}

void makeTextBigger(EditorSettings& settings)
{
    settings.setFontSize(TextSize::bigger(settings.fontSize()));
}

void makeTextSmaller(EditorSettings& settings)
{
    settings.setFontSize(TextSize::smaller(settings.fontSize()));
}

void makeTextActualSize(EditorSettings& settings)
{
    settings.setFontSize(TextSize::actual);
}

QString speechTitle(const EditorController& controller)
{
    return controller.isReadingAloud() ? tr(QT_TRANSLATE_NOOP("ViewCommands", "Stop Reading Aloud"))
                                       : tr(QT_TRANSLATE_NOOP("ViewCommands", "Read Aloud"));
}

bool canToggleReadAloud(const EditorController& controller)
{
    return controller.hasActiveEditor();
}

// Leaves isReadingAloud() as it is: speechTitle() changes only once the controller has been told
// the new state.
void toggleReadAloud(const EditorController& controller)
{
    if (TiptapBridge* bridge = controller.activeBridge())
        bridge->send({{"type"_L1, "readAloudToggle"_L1}});
}

}  // namespace ViewCommands
