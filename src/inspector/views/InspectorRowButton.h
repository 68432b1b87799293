#pragma once

#include <QAbstractButton>

class QLabel;
class QVBoxLayout;

// A borderless row of the inspector's lists whose whole width is clickable;
// its lines are labels laid out inside it. It shows a light highlight under
// the pointer.
class InspectorRowButton final : public QAbstractButton {
    Q_OBJECT

public:
    explicit InspectorRowButton(QWidget* parent = nullptr);

    QVBoxLayout* lines() const { return m_lines; }
    // A wrapped label of at most maxLines lines of its font.
    static QLabel* makeLine(const QString& text, int maxLines, QWidget* parent);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QVBoxLayout* m_lines;
    bool m_hovered = false;
};
