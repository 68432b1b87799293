/*
 * Fills the workspace with the two projects, tags and dates from which the tests' expected orders
 * are derived.
 */
#include "LibraryFixture.h"

using namespace ModelFactories;

QDateTime LibraryFixture::day(int n)
{
    return QDateTime(QDate(2024, 3, n), QTime(12, 0), Qt::UTC);
}

LibraryFixture::LibraryFixture()
{
    groupB->setChildren({BinderItem(b1)});
    groupA->setChildren({BinderItem(a1), BinderItem(groupB)});
    novel = project({BinderItem(opening), BinderItem(groupA), BinderItem(closing)});
    novel->setTitle("Novel");
    novel->setIconName("book");
    novel->setTrash({cut});
    notes = project({BinderItem(idea)});
    notes->setTitle("Notes");
    notes->setTrash({scrap});
    workspace->setProjects({novel, notes});

    opening->setTags({"Plot"});
    b1->setTags({"plot"});
    idea->setTags({"Plot"});
    int n = 1;
    // Days 1 to 7 follow this list, so Cut gets 3 and Scrap 5; reordering it changes the
    // newest-first expectations.
    for (const SheetPtr& s : {opening, a1, cut, b1, scrap, closing, idea})
        s->setLastModifiedDate(day(n++));
}
