#pragma once

#include <QString>

// The user-defaults keys of the export options, remembered between exports.
namespace ExportDefaultsKeys {

inline const QString style = QStringLiteral("selected_export_style");
inline const QString paper = QStringLiteral("export_paper_size");
inline const QString epubTheme = QStringLiteral("export_epub_theme");
inline const QString sheetPageBreaks = QStringLiteral("export_sheet_page_breaks");

}  // namespace ExportDefaultsKeys
