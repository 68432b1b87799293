#pragma once

#include "HighlightColor.h"
#include "Shortcuts.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// One row of an editor menu: what it shows and what it sends to the page.
struct EditorMenuItem {
    enum class Kind {
        command,           // sends `message` to the active editor page
        image,             // asks the active editor for its image panel
        separator,
        highlightSubmenu,  // where the Highlight submenu goes
    };

    Kind kind = Kind::command;
    QString title;
    std::optional<Shortcuts::Command> shortcut;
    QJsonObject message;
    std::optional<HighlightColor> swatch;  // colour items show the colour
    // The command gives the page the keyboard (Find puts it in its field):
    // the keys typed meanwhile wait for it (TiptapBridge::sendTakingKeyboard).
    bool takesKeyboard = false;

    static EditorMenuItem separator() { return {Kind::separator, {}, {}, {}, {}}; }
};
