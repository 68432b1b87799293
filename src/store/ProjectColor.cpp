/*
 * Resolves stored colour keys against a fixed palette. Both lists are built on first use and kept
 * for the rest of the run, so the labels stay in the language that was active then. The tag
 * choices are copies of palette entries picked by key, and the colour look-ups go through the same
 * exact search.
 */
#include "ProjectColor.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHashFunctions>
#include <QPalette>

#include <algorithm>

namespace {

// The desktop has no named system colours; these follow the GNOME accent
// palette so projects look at home next to other applications.
QList<ProjectColor> makePalette()
{
    // QColor ignores the alpha byte of a QRgb, so 0x3584e4 without one still gives an opaque
    // colour.
    const auto entry = [](const char* key, const char* label, QRgb rgb) {
        return ProjectColor{QString::fromLatin1(key), QCoreApplication::translate("ProjectColor", label), QColor(rgb)};
    };
    return {
        entry("blue", QT_TRANSLATE_NOOP("ProjectColor", "Blue"), 0x3584e4),
        entry("purple", QT_TRANSLATE_NOOP("ProjectColor", "Purple"), 0x9141ac),
        entry("pink", QT_TRANSLATE_NOOP("ProjectColor", "Pink"), 0xd56199),
        entry("red", QT_TRANSLATE_NOOP("ProjectColor", "Red"), 0xe62d42),
        entry("orange", QT_TRANSLATE_NOOP("ProjectColor", "Orange"), 0xed5b00),
        entry("yellow", QT_TRANSLATE_NOOP("ProjectColor", "Yellow"), 0xc88800),
        entry("green", QT_TRANSLATE_NOOP("ProjectColor", "Green"), 0x3a944a),
        entry("teal", QT_TRANSLATE_NOOP("ProjectColor", "Teal"), 0x2190a4),
        entry("gray", QT_TRANSLATE_NOOP("ProjectColor", "Gray"), 0x77767b),
    };
}

// The pointer leads into the static palette, which is never changed after it is built, so it stays
// valid. Null when no entry has the key.
const ProjectColor* find(const QString& key)
{
    const auto& palette = ProjectColor::all();
    const auto it = std::find_if(palette.begin(), palette.end(), [&](const ProjectColor& c) { return c.key == key; });
    return it == palette.end() ? nullptr : &*it;
}

QList<ProjectColor> makeTagChoices()
{
    QList<ProjectColor> choices;
    for (const char* key : {"red", "orange", "yellow", "green", "blue", "purple", "gray"}) {
        if (const ProjectColor* color = find(QString::fromLatin1(key)))
            choices.append(*color);
    }
    return choices;
}

}  // namespace

const QList<ProjectColor>& ProjectColor::all()
{
    static const QList<ProjectColor> palette = makePalette();
    return palette;
}

const QList<ProjectColor>& ProjectColor::tagChoices()
{
    static const QList<ProjectColor> choices = makeTagChoices();
    return choices;
}

QColor ProjectColor::colorForKey(const std::optional<QString>& key)
{
    if (const std::optional<QColor> picked = pickedColor(key))
        return *picked;
    // Read from the application palette at each call, so a change of accent shows at the next
    // look-up.
    return QGuiApplication::palette().color(QPalette::Highlight);
}

std::optional<QColor> ProjectColor::pickedColor(const std::optional<QString>& key)
{
    if (key) {
        if (const ProjectColor* color = find(*key))
            return color->color;
    }
    return std::nullopt;
}

// Hashes the same three fields that the defaulted == compares, so equal entries hash alike.
size_t qHash(const ProjectColor& color, size_t seed)
{
    return qHashMulti(seed, color.key, color.label, quint64(color.color.rgba64()));
}
