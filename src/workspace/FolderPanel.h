#pragma once

#include <QSize>
#include <QString>

#include <optional>

// The desktop's folder chooser, behind an interface so that tests can answer
// it without a window.
class FolderPanel {
public:
    struct Request {
        QString title;
        QString message;
        QString prompt;  // the confirming button
        QString startFolder;
        QSize size;
    };

    virtual ~FolderPanel() = default;

    // Asks for one folder (new folders can be made) and waits for the answer:
    // the chosen folder's absolute path, or nothing when the writer cancels.
    virtual std::optional<QString> chooseFolder(const Request& request) = 0;
};
