/*
 * Keeps the look of the export styles in one table and answers each question about a style from
 * its row. row() picks the row by the enum's numeric value, so enum and table must list the styles
 * in the same order. stored() goes the other way, from the raw value in the user defaults back to
 * a style.
 */
#include "ExportStyle.h"

#include "ExportDefaultsKeys.h"
#include "UserDefaults.h"

#include <QCoreApplication>

namespace ExportStyles {

namespace {

// title and summary hold the untranslated texts. They are marked in the table and translated at
// each call under the context "ExportStyle", which has to be the same in both places.
struct StyleRow {
    ExportStyle style;
    const char* rawValue;
    const char* title;
    const char* summary;
    PageMarginsCm pageMargins;
    WordPreset word;
};

// The entries are filled by position, so a new field in WordPreset shifts what follows it. In the
// first row, 24, 480, true, 0, 144 mean 12-point text, two-line spacing, justified, no first-line
// indent and 144 after a paragraph; then come six heading sizes, the four flags for bold,
// centered, uppercase and chapter breaks, and the margins. Each row states its margins twice, in
// centimetres and in twips, and both must change together. For the novel, 1.92 × 240 = 460.8 gives
// 461.
const QList<StyleRow>& rows()
{
    // The Word margins are the page margins in twips (2.5 cm = 1417,
    // 3 cm = 1701, 2.4 cm = 1361, one inch = 1440). The novel's line
    // spacing, 1.92 lines, matches its stylesheet's line height.
    static const QList<StyleRow> table{
        {ExportStyle::swissKnife, "swiss_knife", QT_TRANSLATE_NOOP("ExportStyle", "Swiss Knife"),
         QT_TRANSLATE_NOOP("ExportStyle", "Clean sans-serif, justified, airy line spacing."),
         {2.5, 2.5, 3, 2.5},
         {QStringLiteral("Avenir Next"), QStringLiteral("Avenir Next"), 24, 480, true, 0, 144, {64, 48, 36, 30, 24, 24},
          true, false, false, false, {1417, 1417, 1701, 1417}}},
        {ExportStyle::academica, "academica", QT_TRANSLATE_NOOP("ExportStyle", "Academica"),
         QT_TRANSLATE_NOOP("ExportStyle", "Optima, compact spacing for papers and essays."),
         {2.4, 2.4, 2.4, 2.4},
         {QStringLiteral("Optima"), QStringLiteral("Optima"), 24, 360, false, 0, 144, {60, 48, 40, 32, 28, 20}, true,
          false, false, false, {1361, 1361, 1361, 1361}}},
        {ExportStyle::business, "business", QT_TRANSLATE_NOOP("ExportStyle", "Business"),
         QT_TRANSLATE_NOOP("ExportStyle", "Baskerville text with bold Helvetica headings."),
         {2.4, 2.4, 2.4, 2.4},
         {QStringLiteral("Baskerville"), QStringLiteral("Helvetica Neue"), 24, 360, false, 0, 144,
          {90, 60, 40, 32, 28, 20}, true, false, false, false, {1361, 1361, 1361, 1361}}},
        {ExportStyle::manuscript, "manuscript", QT_TRANSLATE_NOOP("ExportStyle", "Manuscript"),
         QT_TRANSLATE_NOOP("ExportStyle", "Standard manuscript format: title page, running header, double-spaced."),
         {3, 3, 3, 3},
         {QStringLiteral("Courier New"), QStringLiteral("Courier New"), 24, 480, false, 480, 0, {24, 24, 24, 24, 24, 24},
          true, true, true, false, {1701, 1701, 1701, 1701}}},
        {ExportStyle::novel, "novel", QT_TRANSLATE_NOOP("ExportStyle", "Novel"),
         QT_TRANSLATE_NOOP("ExportStyle", "Book-like Times, indented paragraphs, chapter breaks."),
         {2.54, 2.54, 2.54, 2.54},
         {QStringLiteral("Times New Roman"), QStringLiteral("Times New Roman"), 24, 461, false, 480, 0,
          {56, 48, 40, 28, 28, 28}, false, true, false, true, {1440, 1440, 1440, 1440}}},
    };
    return table;
}

const StyleRow& row(ExportStyle style)
{
    // novel has the value 4 and so finds the fifth row; a new style needs its row at the matching
    // place.
    return rows()[static_cast<int>(style)];
}

QString centimetres(double value)
{
    // QString::number writes a point whatever the locale, as CSS needs, and no trailing zeros: 3
    // becomes "3cm".
    return QString::number(value) + QStringLiteral("cm");
}

}  // namespace

const QList<ExportStyle>& all()
{
    // stored() searches this list, so a style left out of it could not be restored.
    static const QList<ExportStyle> styles{ExportStyle::swissKnife, ExportStyle::academica, ExportStyle::business,
                                           ExportStyle::manuscript, ExportStyle::novel};
    return styles;
}

QString rawValue(ExportStyle style)
{
    // This text is compared with the saved setting; changing one makes an older saved choice fall
    // back to swissKnife.
    return QString::fromLatin1(row(style).rawValue);
}

QString title(ExportStyle style)
{
    return QCoreApplication::translate("ExportStyle", row(style).title);
}

QString summary(ExportStyle style)
{
    return QCoreApplication::translate("ExportStyle", row(style).summary);
}

WordPreset wordPreset(ExportStyle style)
{
    return row(style).word;
}

PageMarginsCm pageMargins(ExportStyle style)
{
    return row(style).pageMargins;
}

QString cssMargins(ExportStyle style)
{
    const PageMarginsCm m = pageMargins(style);
    // Comparing doubles exactly works here because equal margins are written as the same literal.
    if (m.top == m.right && m.top == m.bottom && m.top == m.left)
        return centimetres(m.top);
    return QStringList{centimetres(m.top), centimetres(m.right), centimetres(m.bottom), centimetres(m.left)}.join(u' ');
}

ExportStyle stored(const UserDefaults& defaults)
{
    const std::optional<QString> raw = defaults.stringValue(ExportDefaultsKeys::style);
    for (ExportStyle style : all()) {
        // An absent setting equals no string, so the loop runs through to the fallback. The
        // comparison respects case: "Novel" does not select novel.
        if (raw == rawValue(style))
            return style;
    }
    return ExportStyle::swissKnife;
}

}  // namespace ExportStyles
