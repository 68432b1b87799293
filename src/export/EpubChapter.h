#pragma once

#include <QString>

// One chapter of an export or of the e-book preview.
struct EpubChapter {
    QString title;
    // One sheet's export text without its section wrapper, or empty for the
    // title chapter of a group.
    QString bodyHTML;
    // Nesting depth in the binder, 0 at the top of what is exported.
    int level = 0;

    bool operator==(const EpubChapter&) const = default;
};
