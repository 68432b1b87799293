#pragma once

#include <QString>

// A sheet cut in two at the editor's caret.
struct SplitParts {
    QString whole;   // the whole sheet as the editor held it
    QString before;  // up to the caret
    QString after;   // from the caret on

    bool operator==(const SplitParts&) const = default;
};
