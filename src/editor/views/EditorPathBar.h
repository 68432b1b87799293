#pragma once

#include "EditorPathModel.h"

#include <QList>
#include <QMetaObject>
#include <QWidget>

class QHBoxLayout;

// The breadcrumb row over the editor: the project and the groups that hold
// the sheet, each showing its place as index cards, then a menu of the
// sheets beside it. Rebuilt whenever the sheet's title or its place changes.
class EditorPathBar : public QWidget {
    Q_OBJECT
public:
    // Acts through the window context of its parent.
    EditorPathBar(SheetPtr sheet, ProjectPtr project, QWidget* parent);

    const EditorPathModel& model() const { return m_model; }

private:
    void scheduleRebuild();
    void rebuild();
    void addSeparator();
    void addPlace(const EditorPathModel::Place& place);
    void addSheetMenu();
    void watch();

    SheetPtr m_sheet;
    ProjectPtr m_project;
    EditorPathModel m_model;
    QHBoxLayout* m_row;
    QList<QMetaObject::Connection> m_groupWatches;
    bool m_rebuildQueued = false;
};
