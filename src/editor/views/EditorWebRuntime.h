#pragma once

#include <QUrl>

class QWebEngineProfile;
class Speaker;

// Process-wide set-up of the web engine for the editor.
namespace EditorWebRuntime {

inline constexpr char schemeName[] = "tarnwicket";

// Registers the "tarnwicket" scheme, applies the web inspector setting and
// points the web engine at the spelling dictionaries when they are not beside
// the program. Must run before the QApplication is made (in a QtTest: initMain()).
void prepareProcess();

// The one profile every editor web view uses: kept in memory only, with the
// scheme handler serving the editor page's files and US English spell
// checking (the page switches it on and off per editor).
QWebEngineProfile* sharedProfile();

// The one speaker that reads aloud for every editor, made on first use.
Speaker* sharedSpeaker();

// The language of the spelling dictionary the build makes.
inline constexpr char spellCheckLanguage[] = "en-US";

// The editor page: tarnwicket://app/index.html.
const QUrl& editorStartUrl();

}  // namespace EditorWebRuntime
