#pragma once

#include <QColor>
#include <QRectF>
#include <QWidget>

class QPainter;

// A ring that fills clockwise from 12 o'clock as progress goes from 0 to 1:
// a faint full track under an arc in the tint. Progress above 1 draws a
// full ring.
namespace ProgressRingPaint {

void paint(QPainter& painter, const QRectF& rect, double progress, const QColor& tint, qreal lineWidth);

}  // namespace ProgressRingPaint

class ProgressRing final : public QWidget {
    Q_OBJECT

public:
    explicit ProgressRing(QWidget* parent = nullptr);

    void setProgress(double progress, const QColor& tint);
    void setLineWidth(qreal width);
    double progress() const { return m_progress; }
    QColor tint() const { return m_tint; }

    QSize sizeHint() const override { return {13, 13}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_progress = 0;
    QColor m_tint;
    qreal m_lineWidth = 2;
};
