#pragma once

#include <QColor>
#include <QWidget>

// A thin linear progress bar: a faint capsule track under a capsule filled
// to the fraction in the tint.
class GoalProgressBar final : public QWidget {
    Q_OBJECT

public:
    explicit GoalProgressBar(QWidget* parent = nullptr);

    void setProgress(double fraction, const QColor& tint);
    double fraction() const { return m_fraction; }
    QColor tint() const { return m_tint; }

    QSize sizeHint() const override { return {120, 6}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_fraction = 0;
    QColor m_tint;
};
