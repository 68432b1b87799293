#pragma once

#include <QUrl>

class QWebEngineProfile;

// Process-wide set-up of the web engine for the editor.
namespace EditorWebRuntime {

inline constexpr char schemeName[] = "tarnwicket";

// Registers the "tarnwicket" scheme and applies the web inspector setting.
// Must run before the QApplication is made (in a QtTest: initMain()).
void prepareProcess();

// The one profile every editor web view uses: kept in memory only, with the
// scheme handler serving the editor page's files.
QWebEngineProfile* sharedProfile();

// The editor page: tarnwicket://app/index.html.
const QUrl& editorStartUrl();

}  // namespace EditorWebRuntime
