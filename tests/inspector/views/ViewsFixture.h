#pragma once

#include "WorkspaceModels.h"

#include <QImage>
#include <QTemporaryDir>

class QWidget;

// A library in a temporary folder: "Novel" with the default statuses and
// sheets A, B, C, and an empty "Notes".
struct ViewsFixture {
    ViewsFixture();

    SheetPtr addSheet(const ProjectPtr& project, const QString& title, const QStringList& tags = {});
    // Grabs the widget and keeps the picture under /tmp for a look.
    static QImage grab(QWidget& widget, const QString& name);

    QTemporaryDir temporary;
    WorkspacePtr workspace;
    ProjectPtr novel;
    ProjectPtr notes;
    SheetPtr a;
    SheetPtr b;
    SheetPtr c;
};
