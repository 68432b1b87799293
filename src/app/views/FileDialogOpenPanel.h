#pragma once

#include "OpenPanel.h"

class QWidget;

// The open panel of the desktop session: a modal QFileDialog. When folders
// may be chosen too, Qt's own dialog is used, as the desktop's cannot offer
// files and folders together.
class FileDialogOpenPanel final : public OpenPanel {
public:
    explicit FileDialogOpenPanel(QWidget* parent = nullptr) : m_parent(parent) {}

    QStringList choose(const Request& request) override;

private:
    QWidget* m_parent;
};
