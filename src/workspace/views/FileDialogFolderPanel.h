#pragma once

#include "FolderPanel.h"
#include "LibraryRoot.h"

class QWidget;

// The folder chooser of the desktop session: a modal QFileDialog with the
// request's message shown beneath the file view.
class FileDialogFolderPanel final : public FolderPanel {
public:
    explicit FileDialogFolderPanel(QWidget* parent = nullptr) : m_parent(parent) {}

    std::optional<QString> chooseFolder(const Request& request) override;

private:
    QWidget* m_parent;
};

// An alert shown as a modal message box.
LibraryRoot::Alert messageBoxAlert(QWidget* parent = nullptr);
