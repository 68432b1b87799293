#pragma once

#include <QString>

#include <functional>
#include <optional>

class FolderPanel;

// Which folder is the library root, and remembering it between runs. The
// choice is kept in the user defaults as a folder ("workspaceRootBookmark",
// its absolute path as UTF-8 bytes) and the root's path below it
// ("workspaceRootSubpath"), so a root made inside the Documents folder is
// found again through the Documents folder.
class LibraryRoot {
public:
    // Shows the writer a message with a title and waits until it is read.
    using Alert = std::function<void(const QString& title, const QString& message)>;

    struct Choice {
        QString folder;  // the folder the writer chose
        QString root;    // the library root made from it
    };

    LibraryRoot(FolderPanel& panel, Alert alert);

    // The remembered root; else Documents/Tarnwicket when it can be written
    // to (unless the preferences were found unreadable at start, when the
    // root they held is unknown); else the folder the writer chooses; else, for this run only and
    // with an alert saying where, the fallback folder. Always gives a root.
    QString resolveWorkspaceRoot();
    // The same without the fallback: nothing when the writer cancels.
    std::optional<QString> resolveWorkspaceRootForOnboarding();

    // The remembered root (created when missing), or nothing when none is
    // remembered or its folder no longer exists.
    std::optional<QString> storedWorkspaceRoot() const;
    // Asks for a folder. Choosing the Documents folder itself (or a link to
    // it) makes the root "Tarnwicket" inside it; any other folder is the root.
    std::optional<Choice> chooseWorkspaceRoot(const QString& startFolder);

    // "Tarnwicket" in the application data folder (or the temporary folder).
    static QString fallbackWorkspaceRoot();
    static void saveWorkspaceRootBookmark(const QString& folder, const QString& root);
    // Whether the folder can be made and a file written into it.
    static bool isWritableFolder(const QString& folder);
    static bool hasWorkspaceRootBookmark();

private:
    // Steps shared by both: nothing when the writer cancels the panel.
    std::optional<QString> resolveWithoutFallback();

    FolderPanel& m_panel;
    Alert m_alert;
};
