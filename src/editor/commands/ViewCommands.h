#pragma once

#include "Shortcuts.h"

#include <QList>
#include <QString>

#include <optional>

class EditorController;
class EditorSettings;

// The View menu's switches and text size items and the Edit menu's spelling
// and speech items. All but reading aloud only change a setting, so they
// work with no sheet open.
namespace ViewCommands {

// A switch bound to one Boolean setting.
struct Toggle {
    QString title;
    std::optional<Shortcuts::Command> shortcut;
    bool (EditorSettings::*get)() const;
    void (EditorSettings::*set)(bool);
};

// Typewriter Mode, Focus Mode, Drop Cap.
QList<Toggle> viewToggles();
// Check Spelling While Typing.
Toggle spellingToggle();

void makeTextBigger(EditorSettings& settings);
void makeTextSmaller(EditorSettings& settings);
void makeTextActualSize(EditorSettings& settings);

// "Stop Reading Aloud" while the page reads, "Read Aloud" otherwise.
QString speechTitle(const EditorController& controller);
bool canToggleReadAloud(const EditorController& controller);
// Asks the active editor's page to start or stop; the page reports its state.
void toggleReadAloud(const EditorController& controller);

}  // namespace ViewCommands
