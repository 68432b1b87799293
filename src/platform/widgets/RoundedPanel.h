#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>

#include <optional>

// A widget whose background is a rounded rectangle, painted at each paint
// so that it follows the palette: a grouped form's panel, or a capsule
// where the radius is half the height.
class RoundedPanel final : public QWidget {
    Q_OBJECT
public:
    // Filled with the palette's colour of the role.
    RoundedPanel(QPalette::ColorRole role, qreal radius, QWidget* parent = nullptr);
    // Filled with one colour, which reads as meant on a light and a dark
    // window alike (a translucent grey, say).
    RoundedPanel(const QColor& fill, qreal radius, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPalette::ColorRole m_role = QPalette::Base;
    std::optional<QColor> m_fill;
    qreal m_radius;
};
