/*
 * Draws a project's statuses as widgets, with StatusPaint doing the painting. look() reads the
 * project's current entry on each call, so nothing cached has to be renewed after a rename. The
 * base class listens for list changes and passes them to a virtual method, where the badge and
 * stamp also refresh their texts.
 */
#include "StatusViews.h"

#include "ProjectDoc.h"
#include "StatusPaint.h"

#include <QPainter>

#include <cmath>

StatusView::StatusView(StatusDef status, ProjectPtr project, QWidget* parent)
    : QWidget(parent), m_status(std::move(status)), m_project(std::move(project))
{
    // The lambda calls a virtual method, so the subclass override runs although the base
    // constructor connects it.
    connect(m_project.get(), &ProjectDoc::statusesChanged, this, [this] { statusListChanged(); });
}

StatusLook StatusView::look() const
{
    // A renamed status shows its new name: read the entry the list holds now.
    return StatusLook::of(m_project->status(m_status.id).value_or(m_status), *m_project);
}

void StatusView::statusListChanged()
{
    update();
}

void StatusPie::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const StatusLook current = look();
    StatusPaint::pie(painter, rect(), current.pieFraction, StatusPaint::pieColor(current, palette()));
}

StatusBadge::StatusBadge(StatusDef status, ProjectPtr project, QWidget* parent)
    : StatusView(std::move(status), std::move(project), parent)
{
    // The base constructor cannot reach this override, so the first tooltip is set here.
    statusListChanged();
}

QSize StatusBadge::sizeHint() const
{
    const QSizeF size = StatusPaint::badgeSize(look());
    // Rounded up so the outline is not cut: 54.2 becomes 55.
    return {int(std::ceil(size.width())), int(std::ceil(size.height()))};
}

void StatusBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    StatusPaint::badge(painter, QPointF(0, (height() - StatusPaint::badgeSize(look()).height()) / 2), look(), palette());
}

void StatusBadge::statusListChanged()
{
    setToolTip(statusCaption(look().displayName));
    // A new name changes sizeHint(), so the layout must ask again.
    updateGeometry();
    update();
}

StatusStamp::StatusStamp(StatusDef status, ProjectPtr project, QWidget* parent)
    : StatusView(std::move(status), std::move(project), parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    statusListChanged();
}

void StatusStamp::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    StatusPaint::stamp(painter, rect(), look());
}

void StatusStamp::statusListChanged()
{
    setAccessibleName(statusCaption(look().displayName));
    update();
}
