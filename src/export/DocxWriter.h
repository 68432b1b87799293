#pragma once

#include "ExportStyle.h"
#include "PaperSize.h"

#include <QByteArray>
#include <QString>

struct ExportOptions;

// The Word export: a WordprocessingML package of six stored parts styled by
// the export style's Word preset. The title is written nowhere in it.

struct DocxPackage {
    QByteArray bytes;
    QString error;  // why the package could not be built; empty when it was

    bool ok() const { return error.isEmpty(); }
};

// The package of a compiled export body. (The manuscript style has a writer
// of its own.)
DocxPackage docxPackage(const QString& bodyHTML, const ExportOptions& options);

// Builds the package and writes it to the destination atomically: on
// failure the reason comes back and an earlier file stays as it was.
[[nodiscard]] QString writeDocx(const QString& title, const QString& bodyHTML, const ExportOptions& options,
                                const QString& destination);

QString wordStylesXML(const WordPreset& preset);
// One heading paragraph style, level 1 to 6.
QString wordHeadingStyle(int level, const WordPreset& preset);
QString wordRunFonts(const QString& family);
// Numbering 1 is the bullet list, 2 the numbered list; built once.
const QString& wordNumberingXML();
// The nine levels of one list: 0 bullets, 1 numbers.
QString wordNumberingLevels(int kind);
QString wordDocumentXML(const QString& body, const WordPreset& preset, PaperSize paper);
