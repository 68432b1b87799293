#pragma once

#include <QString>

#include <optional>

// The desktop's save panel, behind an interface so that tests can answer it
// without a window.
class SavePanel {
public:
    struct Request {
        QString title;
        QString proposedName;
        // The one extension allowed, without the dot; added to a name typed
        // without it.
        QString extension;
    };

    virtual ~SavePanel() = default;

    // Waits for the answer: the chosen absolute path, or nothing when the
    // writer cancels.
    virtual std::optional<QString> chooseFile(const Request& request) = 0;

    // Told of each file an export has written: a panel that opens where the
    // last export went remembers only exports that were made.
    virtual void exported(const QString& path) { Q_UNUSED(path); }
};
