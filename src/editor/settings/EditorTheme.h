#pragma once

// The editor's colour theme and text column: the values the preferences use
// and the CSS variables the editor page receives.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringView>

#include <optional>

// How wide the editor's text column is. Stored under "tiptap_content_width".
class ContentWidth {
public:
    enum Case { narrow, standard, wide, full };

    constexpr ContentWidth(Case value) : m_case(value) {}
    static std::optional<ContentWidth> fromRawValue(QStringView raw);
    static const QList<ContentWidth>& allCases();

    constexpr Case value() const { return m_case; }
    QString rawValue() const;
    QString id() const { return rawValue(); }
    QString title() const;
    // The column's CSS max-width ("none" for the full width).
    QString cssWidth() const;

    friend bool operator==(ContentWidth, ContentWidth) = default;

private:
    Case m_case;
};

// One of the four colours a writer can override. The raw value is both the
// suffix of the override key and the name of the page's CSS variable.
class EditorColor {
public:
    enum Case { background, text, headings, links };

    constexpr EditorColor(Case value) : m_case(value) {}
    static const QList<EditorColor>& allCases();

    constexpr Case value() const { return m_case; }
    QString rawValue() const;
    QString id() const { return rawValue(); }
    QString title() const;

    friend bool operator==(EditorColor, EditorColor) = default;

private:
    Case m_case;
};

// The four colours of one scheme, each "#" and six hex digits.
struct ThemePalette {
    QString bg;
    QString fg;
    QString heading;
    QString link;

    // The colours Tarnwicket ships for the dark or the light scheme.
    static ThemePalette builtIn(bool dark);

    const QString& color(EditorColor color) const;
    QString& color(EditorColor color);

    friend bool operator==(const ThemePalette&, const ThemePalette&) = default;
};

namespace EditorTheme {

// "dark." or "light.": the prefix of a scheme's override keys.
QString schemePrefix(bool dark);
// The override key of one colour in one scheme, as "dark.bg".
QString overrideKey(EditorColor color, bool dark);

// The font family the page gets for an empty choice: the system font.
inline constexpr char systemFontFamily[] = "-apple-system";
// The text size in points when none is chosen.
inline constexpr double defaultFontSize = 16;

// The seven CSS variables of the editor page: the palette's four colours,
// "font-family", "font-size" (whole pixels) and "content-width".
QMap<QString, QString> variables(const ThemePalette& palette, const QString& fontFamily, double fontSize,
                                 ContentWidth width);

}  // namespace EditorTheme

// WCAG relative luminance (0...1) of a "#RRGGBB" colour; 0 when the text is
// not such a colour.
double relativeLuminance(QStringView hex);
