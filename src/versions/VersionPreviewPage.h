#pragma once

#include <QColor>
#include <QMap>
#include <QString>

// The page the version-history window shows a version in: the editor's
// stylesheets (resolved against "tarnwicket://app/"), the editor theme of
// the window's appearance as CSS variables, links that do not react, and the
// version's body as the editor wrote it, only cleared of active content and
// nested no deeper than any page for the web engine (ActiveContent::pageMarkup),
// its quotes and lists indented a few levels at most (SheetPageRules).
namespace VersionPreviewPage {

inline constexpr char baseAddress[] = "tarnwicket://app/";

// `themeVariables` are the editor's theme for the light or dark appearance
// (name → CSS value); they are written sorted by name.
QString page(const QString& bodyHtml, const QMap<QString, QString>& themeVariables, bool dropCap);

// The background colour a page made by page() is painted with; invalid when
// its theme names none. The view fills itself with it until the page paints.
QColor background(const QString& page);

}  // namespace VersionPreviewPage
