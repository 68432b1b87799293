#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

class QPainter;
class QRectF;

// The text highlight colours the Format menu offers. The hex text is what
// the editor page receives in its highlight command.
class HighlightColor {
public:
    enum Case { yellow, green, blue, red, purple };

    constexpr HighlightColor(Case value) : m_case(value) {}
    // Only the exact raw value ("yellow", ...) gives a colour.
    static std::optional<HighlightColor> fromRawValue(QStringView raw);
    static const QList<HighlightColor>& allCases();

    constexpr Case value() const { return m_case; }
    QString rawValue() const;
    QString id() const { return rawValue(); }
    QString title() const;
    QString hex() const;

    // Draws the colour's round swatch, outlined faintly, inside the rectangle.
    bool drawSwatch(QPainter& painter, const QRectF& rect) const;

    friend bool operator==(HighlightColor, HighlightColor) = default;

private:
    Case m_case;
};
