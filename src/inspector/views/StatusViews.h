#pragma once

#include "ModelPtr.h"
#include "StatusDef.h"
#include "StatusLook.h"

#include <QWidget>

// Thin widgets over the status paint routines. Each follows its project's
// status list, so a rename or a reorder redraws it at once.
class StatusView : public QWidget {
    Q_OBJECT

public:
    StatusView(StatusDef status, ProjectPtr project, QWidget* parent = nullptr);

    StatusLook look() const;

protected:
    virtual void statusListChanged();

private:
    StatusDef m_status;
    ProjectPtr m_project;
};

// The progress pie; it fills whatever frame it is given.
class StatusPie final : public StatusView {
    Q_OBJECT

public:
    using StatusView::StatusView;
    QSize sizeHint() const override { return {11, 11}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The compact outlined label of a status with its pie.
class StatusBadge final : public StatusView {
    Q_OBJECT

public:
    StatusBadge(StatusDef status, ProjectPtr project, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void statusListChanged() override;
};

// The rubber stamp laid over a card; clicks pass through to the card.
class StatusStamp final : public StatusView {
    Q_OBJECT

public:
    StatusStamp(StatusDef status, ProjectPtr project, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void statusListChanged() override;
};
