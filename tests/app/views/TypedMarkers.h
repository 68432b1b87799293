// The marker words the quick-command tests type, and where they are found.
#pragma once

#include "ProjectDoc.h"
#include "SheetFileStore.h"
#include "SheetMeta.h"
#include "SheetRef.h"
#include "StrictUtf8.h"

#include <QMap>
#include <QRegularExpression>
#include <QStringList>

namespace TypedMarkers {

// Two letters, a round, a "q". The texts the sheets start with have no
// digits, so none of their words is one.
inline const QRegularExpression& pattern()
{
    static const QRegularExpression marker(QStringLiteral("\\b[a-z]{2}\\d+q\\b"));
    return marker;
}

inline QString bodyOf(const SheetRef& sheet, const ProjectDoc& project)
{
    return stripMetaTags(StrictUtf8::readFile(sheetFileURL(sheet, project)).value_or(QStringLiteral("(unreadable)")));
}

inline QStringList markersIn(const QString& text)
{
    QStringList found;
    for (auto match = pattern().globalMatch(text); match.hasNext();)
        found.append(match.next().captured());
    return found;
}

// The marker word a round types, after a space: " wa3q".
inline QString words(const QString& prefix, int round)
{
    return QStringLiteral(" %1%2q").arg(prefix).arg(round);
}

// The marker words of each sheet's file, in the order they stand there, by
// sheet title; the Trash apart.
struct FilesByTitle {
    QMap<QString, QStringList> tree;
    QStringList trash;
    QStringList titles;

    QString describe() const
    {
        QStringList parts;
        for (auto sheet = tree.cbegin(); sheet != tree.cend(); ++sheet)
            parts.append(QStringLiteral("%1: [%2]").arg(sheet.key(), sheet.value().join(u' ')));
        return QStringLiteral("%1; in the Trash: [%2]; the sheets: %3")
            .arg(parts.join(QStringLiteral(", ")), trash.join(u' '), titles.join(QStringLiteral(" | ")));
    }
};

inline FilesByTitle filesByTitleOf(const ProjectDoc& project)
{
    FilesByTitle files;
    for (const SheetPtr& sheet : project.allSheets()) {
        const QStringList markers = markersIn(bodyOf(*sheet, project));
        if (!markers.isEmpty())
            files.tree.insert(sheet->title(), markers);
        files.titles.append(sheet->title());
    }
    for (const SheetPtr& sheet : project.trash())
        files.trash += markersIn(bodyOf(*sheet, project));
    return files;
}

}  // namespace TypedMarkers
