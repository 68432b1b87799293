#pragma once

#include <QList>
#include <QMap>
#include <QString>

// What the read-only "Getting Started" guide holds. The sheet bodies are
// HTML files kept beside this source ("guide/*.html"), built into the
// program as resources.
namespace GuideContent {

// Raised whenever the texts change, so that libraries are brought up to date.
inline constexpr qint64 version = 16;

inline const QString projectTitle = QStringLiteral("Getting Started");

struct Sheet {
    QString title;
    QString synopsis;
    // An HTML fragment without a head, one block element a line.
    QString html;
};

// The guide's sheets in the order the guide shows them.
const QList<Sheet>& sheets();

}  // namespace GuideContent

namespace DocumentActions {

// Titles of guide sheets in older guides, mapped to the titles that replaced
// them.
const QMap<QString, QString>& legacyGuideTitles();

}  // namespace DocumentActions
