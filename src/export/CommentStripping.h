#pragma once

#include <QString>

// The writer's private markup taken out of export HTML: a comment span goes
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
