#pragma once

// Sheet files from elsewhere (edited by hand, synced from another program)
// holding text that a browser never shows, or that one would hide with the
// rest of the file. Every reader of a sheet (the editor's page, the card, the
// row, the search, the word count, each export) must find in them the words
// `shown` and none of `hidden`.
namespace HiddenSheetText {

struct Shape {
    const char* name;
    const char* html;
    const char* shown;   // the words every reader finds, in order
    const char* hidden;  // a word no reader finds; none where nothing is hidden
};

inline constexpr Shape shapes[] = {
    {"a noscript", "<p>Noscript before</p><noscript><p>NOSCRIPTWORD visible elsewhere</p></noscript><p>noscript after</p>",
     "Noscript before noscript after", "NOSCRIPTWORD"},
    {"a template", "<p>Template before</p><template><p>TEMPLATEWORD kept apart</p></template><p>template after</p>",
     "Template before template after", "TEMPLATEWORD"},
    {"an iframe with text", "<p>Frame before</p><iframe>IFRAMEWORD inside</iframe><p>frame after</p>",
     "Frame before frame after", "IFRAMEWORD"},
    // An element of hidden raw text left open would hide the rest of the
    // file, the writer's words with it: every reader takes it as closed where
    // it starts, and hides nothing.
    {"an unclosed title", "<p>Title before</p><title>TITLEWORD and the rest <p>of the file</p>",
     "Title before TITLEWORD and the rest of the file", nullptr},
    {"an unclosed style", "<p>Style before</p><style>p.STYLEWORD { color: red } <p>of the file</p>",
     "Style before p.STYLEWORD { color: red } of the file", nullptr},
    {"an unclosed script", "<p>Script before</p><script>let SCRIPTWORD = '<p>'; <p>of the file</p>",
     "Script before let SCRIPTWORD = ' '; of the file", nullptr},
    {"a style left open inside MathML", "<p>BEFORE</p><math><mtext><table><mglyph><style>x { }<p>AFTER</p><p>END</p>",
     "BEFORE x { } AFTER END", nullptr},
};

}  // namespace HiddenSheetText
