#pragma once

#include "SavePanel.h"

class QWidget;

// The save panel on Qt's file dialog: it opens in the folder of the last
// export of this run that was written, else in the Documents folder; the format's one
// extension is added to a name typed without it or with another; before a
// file is replaced, the writer is asked about the name the file gets.
class FileDialogSavePanel final : public SavePanel {
public:
    explicit FileDialogSavePanel(QWidget* parent = nullptr) : m_parent(parent) {}

    std::optional<QString> chooseFile(const Request& request) override;
    void exported(const QString& path) override;

private:
    QWidget* m_parent;
};
