#pragma once

#include <QString>

#include <optional>

// The writer's private markup taken out of a sheet's HTML, leaving what a
// reader sees (an export; a title or preview made from the text): a comment span goes
// with everything inside it, nested spans included; an annotation span is
// replaced by its content. Both the editor's forms (data-type="comment";
// class="annotation" with data-note) and the imported ones (data-comment;
// data-annotation) are recognised. Tags are read with their quoted
// attribute values, so a ">" inside a note ends nothing. A comment left
// open ends where an element around it ends, as in a browser, so it never
// reaches past its paragraph or its sheet's section: by its end tag, or by
// the end a browser implies (the next paragraph, list item, definition,
// table cell or row, or a heading's end tag of another level). Only a
// comment nothing encloses runs to the end of the text. Text holding neither comes back
// unchanged, byte for byte.
QString stripCommentsAndAnnotations(const QString& html);

// The same for the start of a longer text, cut just past a tag: what the
// whole text would give up to there. None when the start ends inside a
// comment or a tag, where the text that follows decides.
std::optional<QString> stripCommentsAndAnnotationsOfStart(const QString& start);
