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

// The note with the space that sets it apart from a word before it, the
// space part of the note: an export leaves it out with the note, so that
// the word keeps to what follows ("ended." and not "ended .").
AttributedText setApart(AttributedText note);

// Whether a note between the two characters stands inside a word, which
// goes on after it: then no space sets the note apart.
bool insideWord(QChar before, QChar after);

// The space that sets a note apart from the word before it, kept until
// what follows shows whether the word goes on after the note.
struct Separation {
    int space = -1;  // where it stands; -1 when there is none to take back
    int end = -1;    // where the note ends
};

// Turns the end of the text from `start` on, a note's text just read where
// the note stands, into the note, set apart from a word before it.
Separation footnoteAtEnd(AttributedText& text, int start);

// Before `next` is added to the text: when the word before the note goes
// on with it, the note stands inside the word and its space goes. Either
// way the separation is settled.
void continueAfter(AttributedText& text, Separation& separation, QStringView next);

}  // namespace InlineNote
