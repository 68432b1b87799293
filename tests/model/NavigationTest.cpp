/*
 * Checks the small value types that say where the user is: LibraryScope, DetailMode, ColumnLayout
 * and SidebarSelection. The first three are turned into raw strings and back, and must refuse text
 * that is not exactly a raw value. A selection pairs a kind with a value, and both have to count
 * in equality and hash, since selections are also kept in a QSet.
 */
#include "Navigation.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

TEST(Navigation, RawValuesMatchExactly)
{
    EXPECT_EQ(LibraryScope::fromRawValue(u"All Sheets"), LibraryScope::all);
    EXPECT_EQ(LibraryScope::fromRawValue(u"Trash"), LibraryScope::trash);
    EXPECT_EQ(DetailMode::fromRawValue(u"cards"), DetailMode::cards);
    EXPECT_EQ(ColumnLayout::fromRawValue(u"listAndEditor"), ColumnLayout::listAndEditor);

    // Names of cases, other capitals and trailing blanks are all refused: the case all has the raw
    // value "All Sheets", so "all" is not one.
    for (const char16_t* raw : {u"all", u"all sheets", u"All Sheets ", u""})
        EXPECT_FALSE(LibraryScope::fromRawValue(raw)) << QString::fromUtf16(raw).toStdString();
    // "Index Cards" is the title shown for cards, not its raw value, so titles do not read back.
    for (const char16_t* raw : {u"Editor", u"Index Cards", u""})
        EXPECT_FALSE(DetailMode::fromRawValue(raw)) << QString::fromUtf16(raw).toStdString();
    // A "column_layout" preference holding anything else reads back as none.
    for (const char16_t* raw : {u"All", u"All Columns", u"editoronly", u"sidebar"})
        EXPECT_FALSE(ColumnLayout::fromRawValue(raw)) << QString::fromUtf16(raw).toStdString();
}

TEST(Navigation, EveryCaseRoundTripsWithItsTitle)
{
    QStringList scopes;
    // Title and symbol are joined into one string per scope, so the single comparison after the
    // loop checks the texts, the number of cases and their order.
    for (const LibraryScope scope : LibraryScope::allCases()) {
        EXPECT_EQ(LibraryScope::fromRawValue(scope.rawValue()), scope);
        EXPECT_EQ(scope.id(), scope.rawValue());
        scopes << scope.title() + "|" + scope.symbolName();
    }
    EXPECT_EQ(scopes, (QStringList{"All Sheets|tray.full", "Recent|clock", "Archived|archivebox", "Trash|trash"}));

    QStringList layouts;
    for (const ColumnLayout layout : ColumnLayout::allCases()) {
        // Reading back from id() works because it equals the raw value, which is also what goes
        // into the joined string below.
        EXPECT_EQ(ColumnLayout::fromRawValue(layout.id()), layout);
        layouts << layout.rawValue() + "|" + layout.title();
    }
    EXPECT_EQ(layouts, (QStringList{"all|All Columns", "listAndEditor|List and Editor", "editorOnly|Editor Only"}));

    EXPECT_EQ(DetailMode(DetailMode::editor).title(), "Editor");
    EXPECT_EQ(DetailMode(DetailMode::cards).title(), "Index Cards");
    EXPECT_EQ(DetailMode(DetailMode::cards).symbolName(), "rectangle.grid.2x2");
    // The hash is that of the raw string "cards" under the same seed.
    EXPECT_EQ(qHash(DetailMode(DetailMode::cards), 3), qHash(QStringLiteral("cards"), 3));
}

TEST(Navigation, SidebarSelectionsCompareByCaseAndValue)
{
    const QUuid id = QUuid::createUuid();
    // Both selections carry the same id, so only the kind can tell them apart.
    const auto project = SidebarSelection::project(id);
    const auto group = SidebarSelection::group(id);

    EXPECT_NE(project, group);
    EXPECT_NE(qHash(project, 0), qHash(group, 0));
    EXPECT_EQ(project, SidebarSelection::project(id));
    EXPECT_EQ(project.projectID(), id);
    EXPECT_FALSE(project.groupID());
    EXPECT_EQ(group.kind(), SidebarSelection::Kind::group);

    // Selections compare tag names exactly, although the workspace ignores case when it looks for
    // sheets with a tag.
    EXPECT_NE(SidebarSelection::tag("Plot"), SidebarSelection::tag("plot"));
    EXPECT_NE(SidebarSelection::library(LibraryScope::all), SidebarSelection::library(LibraryScope::recent));
    EXPECT_EQ(SidebarSelection::library(LibraryScope::trash), SidebarSelection::library(LibraryScope::trash));
    EXPECT_EQ(qHash(SidebarSelection::library(LibraryScope::trash), 5),
              qHash(SidebarSelection::library(LibraryScope::trash), 5));
    // A tag named like a scope's raw value is still a tag.
    EXPECT_NE(SidebarSelection::tag("Trash"), SidebarSelection::library(LibraryScope::trash));

    // Five entries go in and four stay: the second project selection equals the first, while the
    // tag "Trash" and the trash scope remain separate.
    const QSet<SidebarSelection> selections{project, group, SidebarSelection::project(id),
                                            SidebarSelection::tag("Trash"),
                                            SidebarSelection::library(LibraryScope::trash)};
    EXPECT_EQ(selections.size(), 4);
}

}  // namespace
