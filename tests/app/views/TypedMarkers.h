// The marker words the quick-command tests type, and where they are found.
#pragma once

#include "ProjectDoc.h"
#include "SheetFileStore.h"
#include "SheetMeta.h"
#include "SheetRef.h"
#include "StrictUtf8.h"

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

}  // namespace TypedMarkers
