#pragma once

#include <QString>

// The scripts the editor view runs in the page at document start, before the
// page's own scripts.
namespace EditorPageScripts {

// The name under which the host's message receiver is published on the page's
// web channel.
inline constexpr char receiverName[] = "tarnwicketHost";

// Defines window.webkit.messageHandlers.{tiptap,twConsole,twSpeech}.postMessage on top
// of the web channel (messages queue until the channel is up), then replaces
// console.log/warn/error with versions that also post "level: args" on
// "twConsole" and forwards uncaught errors there. Leaves no other globals.
QString messageHandlers();

}  // namespace EditorPageScripts
