#pragma once

#include "SavePanel.h"

class QWidget;

// The save panel on Qt's file dialog: one extension, added to a name typed
// without it; the dialog asks before replacing a file.
class FileDialogSavePanel final : public SavePanel {
public:
    explicit FileDialogSavePanel(QWidget* parent = nullptr) : m_parent(parent) {}

    std::optional<QString> chooseFile(const Request& request) override;

private:
    QWidget* m_parent;
};
