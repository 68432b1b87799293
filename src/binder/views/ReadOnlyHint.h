#pragma once

#include <QWidget>

// The banner that tells the writer the guide's cards cannot be changed. A
// click anywhere on it asks for it to go.
class ReadOnlyHint final : public QWidget {
    Q_OBJECT
    // How far the banner has come in: 0 is hidden below its place and
    // transparent, 1 in place and opaque.
    Q_PROPERTY(qreal reveal READ reveal WRITE setReveal)

public:
    explicit ReadOnlyHint(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    qreal reveal() const { return m_reveal; }
    void setReveal(qreal reveal);
    // Comes in from the bottom edge with a fade (0.2 s), or leaves the same
    // way (0.25 s) and hides.
    void animateShown(bool shown);

signals:
    void dismissRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    qreal m_reveal = 1;
    class QPropertyAnimation* m_animation;
};
