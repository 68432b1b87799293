#pragma once

#include <QString>
#include <QtGlobal>

// Novel-like prose for benchmarks, the same for the same seed on every
// machine: narrative paragraphs of a few to a dozen sentences, lines of
// dialogue, one-sentence paragraphs and a chapter heading now and then, with
// sentences of two to forty-odd words built from a vocabulary of some
// hundreds of words, curly quotes and apostrophes and an occasional word in
// italics. As sheet HTML: <p> and <h2> blocks.
namespace GeneratedProse {

// Exactly `words` words as the editor counts them (runs between spaces and
// tags; punctuation stays inside the word it follows).
QString html(int words, quint64 seed = 1);

}  // namespace GeneratedProse
