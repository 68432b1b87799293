/*
 * Reads snapshot and sheet files down to the bare body that versions are compared by, keeping
 * "unreadable" apart from "empty".
 */
#include "VersionText.h"

#include "ContainedFiles.h"
#include "ProjectDoc.h"
#include "SheetFileStore.h"
#include "SheetMeta.h"
#include "SnapshotHeader.h"
#include "StrictUtf8.h"

#include <QFileInfo>

std::optional<QString> readVersionBody(const Snapshot& snapshot)
{
    const std::optional<QString> text = StrictUtf8::readFile(snapshot.url);
    if (!text)
        return std::nullopt;
    return stripMetaTags(dropSnapshotHeader(*text));
}

QString readVersionText(const Snapshot& snapshot)
{
    return readVersionBody(snapshot).value_or(QString());
}

bool versionTextsEqual(const QString& a, const QString& b)
{
    // Normalising runs only when the plain comparison fails. A single "é" and an "e" followed by a
    // combining accent then count as equal.
    return a == b || a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

std::optional<QString> readSheetBody(const SheetRef& sheet, const ProjectDoc& project)
{
    const QString path = sheetFileURL(sheet, project);
    const QFileInfo file(path);
    // exists() is false for a link whose target is gone; the second test sends it on to the read
    // instead of counting it as an empty sheet.
    if (!file.exists() && !file.isSymLink())
        return QString();
    const std::optional<QString> html = ContainedFiles::readUtf8(path, project.folderURL());
    if (!html)
        return std::nullopt;
    return stripMetaTags(*html);
}
