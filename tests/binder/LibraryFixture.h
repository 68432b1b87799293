#pragma once

#include "ModelFactories.h"

// A small library for the board and list tests:
//   Novel (icon "book"): Opening, A{A1, B{B1}}, Closing; trash: Cut
//   Notes (no icon): Idea; trash: Scrap
// Opening is tagged "Plot", B1 "plot" and Idea "Plot". Modification dates
// run Opening (oldest) … Idea (newest); Cut and Scrap lie in between.
class LibraryFixture {
public:
    LibraryFixture();

    static QDateTime day(int n);

    SheetPtr opening = ModelFactories::sheet("Opening");
    SheetPtr a1 = ModelFactories::sheet("A1");
    SheetPtr b1 = ModelFactories::sheet("B1");
    SheetPtr closing = ModelFactories::sheet("Closing");
    SheetPtr cut = ModelFactories::sheet("Cut");
    SheetPtr idea = ModelFactories::sheet("Idea");
    SheetPtr scrap = ModelFactories::sheet("Scrap");
    GroupPtr groupB = ModelFactories::group("B");
    GroupPtr groupA = ModelFactories::group("A");
    ProjectPtr novel;
    ProjectPtr notes;
    WorkspacePtr workspace = Workspace::create("/library");
};
