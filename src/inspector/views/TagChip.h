#pragma once

#include "TagChipPaint.h"

#include <QWidget>

#include <functional>

class QToolButton;
class Workspace;

// One tag as a capsule in its library colour. With a remove action it is
// the tag editor's chip and carries an "xmark" button; without one it is
// the read-only chip. It follows the library's tag colours.
class TagChip final : public QWidget {
    Q_OBJECT

public:
    TagChip(const Workspace* workspace, QString name, std::function<void()> onRemove = {}, QWidget* parent = nullptr);

    QString name() const { return m_name; }
    TagChipPaint::Look look() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    const Workspace* m_workspace;
    QString m_name;
    QToolButton* m_remove = nullptr;
};
