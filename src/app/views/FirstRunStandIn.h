#pragma once

#include <QWidget>

#include <functional>

class FolderPanel;

// The first-run window until the first-run flow is part of the program:
// "Choose a Folder…" picks the library folder, "Start Writing" marks the
// first run complete and opens the main window.
class FirstRunStandIn final : public QWidget {
    Q_OBJECT
public:
    // Called with the chosen library folder, and when the writer is done.
    FirstRunStandIn(FolderPanel& panel, std::function<void(const QString& folder)> grantedAccess,
                    std::function<void()> finish, QWidget* parent = nullptr);

    // Stores that the first run is complete, as the first-run flow does.
    static void complete();
};
