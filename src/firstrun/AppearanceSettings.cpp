/*
 * Helpers behind the appearance choices: they filter and sort font names, turn a colour into hex
 * text, look for overrides and judge contrast. Only the font list keeps state, cached on its first
 * use; contrastNote builds on contrastRatio, which parses the palette's two hex texts.
 */
#include "AppearanceSettings.h"

#include "ColorContrast.h"
#include "HexColor.h"

#include <QCoreApplication>
#include <QFontDatabase>

#include <algorithm>
#include <cmath>

namespace AppearanceSettings {

QStringList sortedFontFamilies(const QStringList& families)
{
    struct Entry {
        QList<uint> codePoints;
        QString name;
    };
    // The normalized code points serve only as the sort key; the name itself is returned as it
    // came, and duplicates stay in their incoming order.
    QList<Entry> entries;
    for (const QString& name : families) {
        if (!name.startsWith(u'.'))
            entries.append({name.normalized(QString::NormalizationForm_C).toUcs4(), name});
    }
    // Whole code points, not UTF-16 units: a name beyond the basic plane
    // sorts after every name within it.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.codePoints < b.codePoints; });
    QStringList sorted;
    sorted.reserve(entries.size());
    for (const Entry& entry : entries)
        sorted.append(entry.name);
    return sorted;
}

const QStringList& fontFamilyChoices()
{
    static const QStringList choices = sortedFontFamilies(QFontDatabase::families());
    return choices;
}

std::optional<QString> colorHexString(const QColor& color)
{
    if (!color.isValid())
        return std::nullopt;
    // Extended RGB keeps components outside 0...1, so the clamping below sees them.
    const QColor rgb = color.toExtendedRgb();
    const auto byte = [](float component) {
        // Written as a negation so that NaN also gives 0, not just zero and negatives.
        if (!(component > 0))
            return 0L;
        // 0.5 gives 127.5, which rounds to 128 and is written as 80.
        return std::lround(std::min(component, 1.0f) * 255.0);
    };
    return QStringLiteral("#%1%2%3")
        .arg(byte(rgb.redF()), 2, 16, QLatin1Char('0'))
        .arg(byte(rgb.greenF()), 2, 16, QLatin1Char('0'))
        .arg(byte(rgb.blueF()), 2, 16, QLatin1Char('0'))
        .toUpper();
}

bool hasOverrides(const QMap<QString, QString>& overrides, bool dark)
{
    // Both schemes share one map; the key built from colour and scheme tells them apart.
    return std::any_of(EditorColor::allCases().cbegin(), EditorColor::allCases().cend(),
                       [&](EditorColor color) { return overrides.contains(EditorTheme::overrideKey(color, dark)); });
}

double contrastRatio(const ThemePalette& palette)
{
    // What is not a colour counts as black, as it does for the editor's own checks.
    const auto colour = [](const QString& hex) { return HexColor::parse(hex).value_or(QColor(Qt::black)); };
    return ColorContrast::ratio(colour(palette.bg), colour(palette.fg));
}

ContrastNote contrastNote(const ThemePalette& palette, bool dark)
{
    // Exactly 3.0 is enough and gives no warning.
    if (contrastRatio(palette) < 3.0)
        return {true, QCoreApplication::translate("AppearanceSettings",
                                                  "The text may be hard to read on this background.")};
    return {false, dark ? QCoreApplication::translate("AppearanceSettings",
                                                      "Used in Dark appearance; Light keeps its own colors.")
                        : QCoreApplication::translate("AppearanceSettings",
                                                      "Used in Light appearance; Dark keeps its own colors.")};
}

}  // namespace AppearanceSettings
