#pragma once

#include "ModelPtr.h"

#include <QPointer>
#include <QWidget>

class EditorController;
class QMenu;
class QToolButton;

// The bar over the editor: the detail-mode picker, then "Editor Only"
// (absent while that layout shows), "Read Aloud" / "Stop Reading", the
// inspector switch, "Export" and the "More" menu of sheet commands. The
// buttons act through the window's context and the active editor; their
// shortcuts belong to the menus.
class EditorToolbar final : public QWidget {
    Q_OBJECT

public:
    EditorToolbar(SheetPtr sheet, ProjectPtr project, EditorController& controller, QWidget* parent = nullptr);

    // The buttons act on another sheet from now on.
    void showSheet(SheetPtr sheet, ProjectPtr project);

    QToolButton* editorOnlyButton() const { return m_editorOnly; }
    QToolButton* readAloudButton() const { return m_readAloud; }
    QToolButton* inspectorButton() const { return m_inspector; }
    QToolButton* exportButton() const { return m_export; }
    QToolButton* moreButton() const { return m_more; }
    // Built afresh each time it opens, so its entries follow the sheet.
    QMenu* moreMenu() const { return m_moreMenu; }

protected:
    bool event(QEvent* event) override;

private:
    void followWindow();
    void showReadingAloud();
    void fillMoreMenu();

    SheetPtr m_sheet;
    ProjectPtr m_project;
    EditorController& m_controller;
    QToolButton* m_editorOnly;
    QToolButton* m_readAloud;
    QToolButton* m_inspector;
    QToolButton* m_export;
    QToolButton* m_more;
    QMenu* m_moreMenu;
    QPointer<QMenu> m_statusMenu;
    QMetaObject::Connection m_layoutConnection;
};
