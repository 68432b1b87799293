#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// The editor stores a formula as a division that carries its source in
// "data-latex" and, inside, the typeset markup: the formula as MathML, its
// source again, and the rendered glyphs. Text made from a sheet takes the
// formula once, as the writer typed it.

// html with each formula's markup inside its division, and the attributes of
// its opening tag, replaced by its source, escaped as text is ("&", "<" and
// ">" as references); nothing when it holds none.
std::optional<QString> formulasAsWritten(QStringView html);
