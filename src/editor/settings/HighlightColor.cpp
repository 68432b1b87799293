/*
 * Ties each highlight colour to its raw text, title and hex text through two tables indexed by the
 * enum value, and paints its swatch. The case table helpers handle the lookup by raw text and the
 * list of cases, while the swatch's fill is parsed from the same text that hex() returns.
 */
#include "HighlightColor.h"

#include "CaseTable.h"
#include "HexColor.h"

#include <QPainter>

namespace {

constexpr std::array<CaseText, 5> highlightTexts{{
    {u"yellow", QT_TRANSLATE_NOOP("HighlightColor", "Yellow")},
    {u"green", QT_TRANSLATE_NOOP("HighlightColor", "Green")},
    {u"blue", QT_TRANSLATE_NOOP("HighlightColor", "Blue")},
    {u"red", QT_TRANSLATE_NOOP("HighlightColor", "Red")},
    {u"purple", QT_TRANSLATE_NOOP("HighlightColor", "Purple")},
}};

// In the order of Case, as highlightTexts must be too, since m_case indexes both.
constexpr std::array<const char16_t*, 5> highlightHex{u"#fff9c4", u"#c8e6c9", u"#bbdefb", u"#ffcdd2", u"#e1bee7"};

}  // namespace

std::optional<HighlightColor> HighlightColor::fromRawValue(QStringView raw)
{
    return caseWithRawValue<HighlightColor>(highlightTexts, raw);
}

const QList<HighlightColor>& HighlightColor::allCases()
{
    return casesInOrder<HighlightColor>(highlightTexts);
}

QString HighlightColor::rawValue() const { return rawValueText(highlightTexts[m_case]); }
QString HighlightColor::title() const { return titleText("HighlightColor", highlightTexts[m_case]); }
QString HighlightColor::hex() const { return QString::fromUtf16(highlightHex[m_case]); }

bool HighlightColor::drawSwatch(QPainter& painter, const QRectF& rect) const
{
    // Pulled in by half a pixel so that the outline, centred on the oval's edge and 0.5 wide,
    // stays inside rect.
    const QRectF oval = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.25), 0.5));
    painter.setBrush(HexColor::parse(hex()).value_or(QColor(Qt::yellow)));
    painter.drawEllipse(oval);
    painter.restore();
    return true;
}
