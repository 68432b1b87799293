#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

// The fixed palette that projects and tags name their colour by. Drawing
// needs a QGuiApplication: an unknown key falls back to its accent colour.
struct ProjectColor {
    QString key;    // the stored key, also the identity
    QString label;  // localised display name
    QColor color;

    // The nine palette entries in display order.
    static const QList<ProjectColor>& all();
    // The seven colours offered for tags: red, orange, yellow, green, blue,
    // purple, gray.
    static const QList<ProjectColor>& tagChoices();
    // The palette colour of the key (matched exactly), else the accent colour.
    static QColor colorForKey(const std::optional<QString>& key);
    // The palette colour of the key (matched exactly); none when the key
    // names none, so that the view draws in its own tone of the moment.
    static std::optional<QColor> pickedColor(const std::optional<QString>& key);

    friend bool operator==(const ProjectColor&, const ProjectColor&) = default;
};

size_t qHash(const ProjectColor& color, size_t seed = 0);
