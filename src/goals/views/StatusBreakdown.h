#pragma once

#include "ModelPtr.h"
#include "StatusBreakdownLayout.h"

#include <QWidget>

// How a project's sheets spread over its statuses: a headline, a segmented
// bar that follows the width it is given, and a legend of the statuses
// that have sheets.
class StatusBreakdown final : public QWidget {
    Q_OBJECT

public:
    StatusBreakdown(const StatusProgress& progress, const ProjectPtr& project, QWidget* parent = nullptr);

    const StatusBreakdownLayout& layoutValues() const { return m_layout; }
    QWidget* bar() const { return m_bar; }

private:
    StatusBreakdownLayout m_layout;
    QWidget* m_bar;
};
