#include "EditorTheme.h"

#include "CaseTable.h"
#include "ColorContrast.h"
#include "HexColor.h"

#include <cmath>

namespace {

constexpr std::array<CaseText, 4> contentWidthTexts{{
    {u"narrow", QT_TRANSLATE_NOOP("ContentWidth", "Narrow")},
    {u"standard", QT_TRANSLATE_NOOP("ContentWidth", "Standard")},
    {u"wide", QT_TRANSLATE_NOOP("ContentWidth", "Wide")},
    {u"full", QT_TRANSLATE_NOOP("ContentWidth", "Full Width")},
}};

constexpr std::array<const char16_t*, 4> contentWidthCss{u"460px", u"570px", u"760px", u"none"};

constexpr std::array<CaseText, 4> editorColorTexts{{
    {u"bg", QT_TRANSLATE_NOOP("EditorColor", "Background")},
    {u"fg", QT_TRANSLATE_NOOP("EditorColor", "Text")},
    {u"heading", QT_TRANSLATE_NOOP("EditorColor", "Headings")},
    {u"link", QT_TRANSLATE_NOOP("EditorColor", "Links")},
}};

// A size that cannot be written as a whole number (infinite or not a
// number) falls back to the default size rather than producing nonsense CSS.
QString fontSizeCss(double points)
{
    if (!std::isfinite(points))
        points = EditorTheme::defaultFontSize;
    // + 0.0 turns a negative zero into zero, so -0.5 gives "0px".
    return QString::number(std::trunc(points) + 0.0, 'f', 0) + QStringLiteral("px");
}

// A chosen family as one quoted CSS string: a bare name is no valid family
// when a word of it starts with a digit or holds other punctuation ("3270
// Nerd Font"), and the page would silently fall back to another font. The
// system font stays the bare keyword it is.
QString fontFamilyCss(const QString& family)
{
    if (family.isEmpty() || family == QLatin1String(EditorTheme::systemFontFamily))
        return QString::fromLatin1(EditorTheme::systemFontFamily);
    QString quoted = QStringLiteral("\"");
    for (const QChar c : family) {
        if (c == u'"' || c == u'\\')
            quoted += u'\\';
        // A line break cannot stand in a CSS string; it is written as its code.
        if (c == u'\n' || c == u'\r' || c == u'\f')
            quoted += QStringLiteral("\\%1 ").arg(c.unicode(), 0, 16);
        else
            quoted += c;
    }
    return quoted + u'"';
}

}  // namespace

std::optional<ContentWidth> ContentWidth::fromRawValue(QStringView raw)
{
    return caseWithRawValue<ContentWidth>(contentWidthTexts, raw);
}

const QList<ContentWidth>& ContentWidth::allCases()
{
    return casesInOrder<ContentWidth>(contentWidthTexts);
}

QString ContentWidth::rawValue() const { return rawValueText(contentWidthTexts[m_case]); }
QString ContentWidth::title() const { return titleText("ContentWidth", contentWidthTexts[m_case]); }
QString ContentWidth::cssWidth() const { return QString::fromUtf16(contentWidthCss[m_case]); }

const QList<EditorColor>& EditorColor::allCases()
{
    return casesInOrder<EditorColor>(editorColorTexts);
}

QString EditorColor::rawValue() const { return rawValueText(editorColorTexts[m_case]); }
QString EditorColor::title() const { return titleText("EditorColor", editorColorTexts[m_case]); }

ThemePalette ThemePalette::builtIn(bool dark)
{
    if (dark)
        return {QStringLiteral("#262626"), QStringLiteral("#F0F0F0"), QStringLiteral("#F0F0F0"),
                QStringLiteral("#3794FF")};
    return {QStringLiteral("#FFFFFF"), QStringLiteral("#262626"), QStringLiteral("#1B1B1B"),
            QStringLiteral("#0366D6")};
}

const QString& ThemePalette::color(EditorColor color) const
{
    switch (color.value()) {
    case EditorColor::background: return bg;
    case EditorColor::text: return fg;
    case EditorColor::headings: return heading;
    case EditorColor::links: return link;
    }
    Q_UNREACHABLE();
}

QString& ThemePalette::color(EditorColor color)
{
    return const_cast<QString&>(std::as_const(*this).color(color));
}

QString EditorTheme::schemePrefix(bool dark)
{
    return dark ? QStringLiteral("dark.") : QStringLiteral("light.");
}

QString EditorTheme::overrideKey(EditorColor color, bool dark)
{
    return schemePrefix(dark) + color.rawValue();
}

QMap<QString, QString> EditorTheme::variables(const ThemePalette& palette, const QString& fontFamily,
                                              double fontSize, ContentWidth width)
{
    QMap<QString, QString> variables;
    for (EditorColor color : EditorColor::allCases())
        variables.insert(color.rawValue(), palette.color(color));
    variables.insert(QStringLiteral("font-family"), fontFamilyCss(fontFamily));
    variables.insert(QStringLiteral("font-size"), fontSizeCss(fontSize));
    variables.insert(QStringLiteral("content-width"), width.cssWidth());
    return variables;
}

double relativeLuminance(QStringView hex)
{
    const auto color = HexColor::parse(hex);
    if (!color)
        return 0;
    return ColorContrast::luminance(*color);
}
