#pragma once

#include "BinderItem.h"

#include <QList>

// Whether the forest holds more than `count` sheets, counted only that far.
bool holdsMoreSheetsThan(const QList<BinderItem>& items, qsizetype count);

// How many times a project's whole list of sheets has been copied out
// (ProjectDoc::allSheets) since the start: tests and benchmarks read it to see
// what a key press or a sheet switch costs. Main thread.
qint64 sheetListCopies();
