#pragma once

#include "AttributedText.h"

// Footnotes and endnotes of imported documents stay where they stand, as an
// inline note: a comment span reading "Footnote: " and the note's text. The
// writer sees it while writing and exports leave it out.
namespace InlineNote {

// The note's text as that span: its paragraphs and line breaks run
// together as spaces, white space at both ends removed, "Footnote: " in
// front, every character marked as comment. Empty when the note holds no
// text.
AttributedText footnote(AttributedText note);

// Turns the end of the text from `start` on, a note's text just read where
// the note stands, into the note, set apart from a word before it by a space.
void footnoteAtEnd(AttributedText& text, int start);

}  // namespace InlineNote
