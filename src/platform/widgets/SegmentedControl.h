#pragma once

#include <QIcon>
#include <QList>
#include <QWidget>

class QButtonGroup;
class QToolButton;

// A row of joined segments of which one is chosen, like a segmented picker:
// each segment shows a title or a symbol, with an optional tooltip. Only the
// writer's clicks announce a choice.
class SegmentedControl final : public QWidget {
    Q_OBJECT

public:
    // The name assistive technology reads for the whole control.
    explicit SegmentedControl(const QString& accessibleName, QWidget* parent = nullptr);

    QToolButton* addSegment(const QString& title, const QIcon& icon = QIcon(), const QString& toolTip = QString());

    int count() const { return int(m_segments.size()); }
    QToolButton* segment(int index) const { return m_segments.value(index); }
    int currentIndex() const;
    void setCurrentIndex(int index);

signals:
    void activated(int index);

private:
    QButtonGroup* m_group;
    QList<QToolButton*> m_segments;
};
