#pragma once

#include "ModelPtr.h"

#include <QComboBox>

// The inspector's "Status" picker for one sheet. It follows the sheet's
// status and the project's list, and is disabled in the read-only guide.
class StatusPicker final : public QComboBox {
    Q_OBJECT

public:
    StatusPicker(SheetPtr sheet, ProjectPtr project, QWidget* parent = nullptr);

private:
    void rebuild();

    SheetPtr m_sheet;
    ProjectPtr m_project;
    bool m_rebuilding = false;
};
