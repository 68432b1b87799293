#pragma once

#include "AttributedText.h"

#include <QList>
#include <QString>

// The lists of an RTF document (\listtable and \listoverridetable), turned
// into the text lists of the paragraphs that refer to them (\ls, \ilvl).
class RtfListTable {
public:
    struct Level {
        int numberFormat = 0;  // \levelnfc: 0 decimal, 23 bullet, ...
        QString marker;  // Cocoa's \levelmarker, for example "{disc}"

        QString markerFormat() const;
    };
    struct List {
        int id = 0;
        QList<Level> levels;
    };
    struct Override {
        int listId = 0;
        int number = 0;  // what \ls refers to
    };

    QList<List> lists;
    QList<Override> overrides;

    // The text lists of a paragraph in list override `number` at `level`
    // (0 = outermost): one per level down to it. Empty when the override
    // is unknown.
    QList<TextList> textLists(int number, int level) const;
};
