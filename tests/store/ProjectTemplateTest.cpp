/*
 * Checks the built-in project templates: their order and texts, the tree of groups and sheets in
 * each, the starter HTML of each sheet, and the equality and hash rules. Trees are flattened in
 * two ways for this, as a one-line outline that can be compared as text, and as a plain list of
 * sheets whose bodies are compared with golden files. Templates are equal when their ids are,
 * while nodes compare by their whole content.
 */
#include "ProjectTemplate.h"
#include "TestFiles.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

using Node = ProjectTemplate::Node;

// An outline as one line: "g" for a group with its children in brackets,
// "s" for a sheet, "ref" after a reference sheet.
QString outline(const QList<Node>& nodes)
{
    QStringList parts;
    for (const Node& node : nodes) {
        // Recurses into groups, so the brackets show the nesting: a group Chapter holding a sheet
        // Scene gives "g Chapter [s Scene]". A group without children would still show its empty
        // brackets.
        if (node.kind == Node::Kind::group)
            parts.append(u"g "_qs + node.title + u" ["_qs + outline(node.children) + u"]"_qs);
        else
            parts.append(u"s "_qs + node.title + (node.isReference ? u" ref"_qs : QString()));
    }
    return parts.join(u", "_qs);
}

// Walks the tree depth first and appends to the list it is given without clearing it. Groups
// themselves are left out, as they have no body to compare.
void collectSheets(const QList<Node>& nodes, QList<Node>& sheets)
{
    for (const Node& node : nodes) {
        if (node.kind == Node::Kind::group)
            collectSheets(node.children, sheets);
        else
            sheets.append(node);
    }
}

// The reference points into the list held by ProjectTemplate::all(), which is built once, so it
// stays valid after the call. An unknown id ends the whole test program through qFatal, which is
// why no return follows.
const ProjectTemplate& named(const QString& id)
{
    for (const ProjectTemplate& candidate : ProjectTemplate::all()) {
        if (candidate.id == id)
            return candidate;
    }
    qFatal("no template %s", qPrintable(id));
}

TEST(ProjectTemplateTest, ListsTheFourTemplatesInOrderWithTheirTexts)
{
    struct Expected {
        const char* id;
        const char* name;
        const char* symbol;
        // A QString, unlike the fields above, because the summaries hold U+25B8, which Latin-1
        // can't express.
        QString summary;
    };
    const QList<Expected> expected{
        {"blank", "Blank", "doc", u"An empty project with a single sheet to start writing."_qs},
        {"novel", "Novel", "books.vertical",
         u"Manuscript \u25B8 chapters \u25B8 scenes, plus folders for characters, places, front matter, notes, and "_qs
         u"research."_qs},
        {"short-story", "Short Story", "doc.text",
         u"A single manuscript folder for scenes (or one document), plus folders for characters, places, front "_qs
         u"matter, notes, and research."_qs},
        {"non-fiction", "Non-Fiction", "text.book.closed",
         u"Manuscript \u25B8 chapters, plus folders for the outline, research, and references."_qs},
    };
    const QList<ProjectTemplate>& all = ProjectTemplate::all();
    // Has to stop the test on a mismatch, since the loop uses the index of one list in the other.
    ASSERT_EQ(all.size(), expected.size());
    for (qsizetype i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(expected[i].id);
        EXPECT_EQ(all[i].id, QLatin1String(expected[i].id));
        EXPECT_EQ(all[i].name, QLatin1String(expected[i].name));
        EXPECT_EQ(all[i].symbol, QLatin1String(expected[i].symbol));
        EXPECT_EQ(all[i].summary, expected[i].summary);
    }
    // Compares addresses, not contents: a second call must return the very same list.
    EXPECT_EQ(&ProjectTemplate::all(), &all) << "built once";
}

TEST(ProjectTemplateTest, OutlinesAreThoseOfTheBuiltInTemplates)
{
    EXPECT_TRUE(named(u"blank"_qs).nodes.isEmpty());
    EXPECT_EQ(outline(named(u"novel"_qs).nodes),
              u"g Manuscript [g Chapter [s Scene]], g Characters [s Character Sketch], "_qs
              u"g Places [s Setting Sketch], g Front Matter [s Title Page ref], g Notes [s Notes ref], "_qs
              u"g Research [s Research ref]"_qs);
    EXPECT_EQ(outline(named(u"short-story"_qs).nodes),
              u"g Manuscript [s Scene], g Characters [s Character Sketch], g Places [s Setting Sketch], "_qs
              u"g Front Matter [s First Page Header ref], g Notes [s Notes ref], g Research [s Research ref]"_qs);
    EXPECT_EQ(outline(named(u"non-fiction"_qs).nodes),
              u"g Manuscript [s Introduction, g Chapter [s Section]], g Outline [s Outline ref], "_qs
              u"g Research [s Source Notes ref], g References [s Bibliography]"_qs);
}

// The bodies are compared with files written out by hand, one block a line.
TEST(ProjectTemplateTest, EverySheetHoldsItsStarterBody)
{
    // Keyed by title alone, so sheets with the same title in different templates, such as Scene in
    // the novel and the short story, must share one body.
    const QHash<QString, QString> bodyFiles{
        {u"Scene"_qs, u"scene"_qs},
        {u"Character Sketch"_qs, u"character"_qs},
        {u"Setting Sketch"_qs, u"setting"_qs},
        {u"Title Page"_qs, u"title-page"_qs},
        {u"First Page Header"_qs, u"first-page-header"_qs},
        {u"Notes"_qs, u"notes"_qs},
        {u"Research"_qs, u"research"_qs},
        {u"Introduction"_qs, u"introduction"_qs},
        {u"Section"_qs, u"section"_qs},
        {u"Outline"_qs, u"outline"_qs},
        {u"Source Notes"_qs, u"source-notes"_qs},
        {u"Bibliography"_qs, u"bibliography"_qs},
    };
    QSet<QString> seen;
    for (const ProjectTemplate& projectTemplate : ProjectTemplate::all()) {
        QList<Node> sheets;
        collectSheets(projectTemplate.nodes, sheets);
        for (const Node& sheet : sheets) {
            SCOPED_TRACE(qPrintable(projectTemplate.id + u": "_qs + sheet.title));
            // A template sheet whose title has no entry stops the test here; an entry that no
            // template uses is caught by the count at the end.
            ASSERT_TRUE(bodyFiles.contains(sheet.title));
            const QString file = TestFiles::sourcePath(u"store/golden/templates/"_qs + bodyFiles[sheet.title] + u".html"_qs);
            EXPECT_EQ(sheet.html, QString::fromUtf8(TestFiles::read(file)));
            seen.insert(sheet.title);
        }
    }
    EXPECT_EQ(seen.size(), bodyFiles.size());
}

TEST(ProjectTemplateTest, TemplatesAreTheSameWhenTheirIdsAre)
{
    ProjectTemplate changed = named(u"novel"_qs);
    // The name and the nodes are changed on a copy while the id stays, and equality and hash must
    // not notice. Code that needs to see a change in content can't rely on comparing templates.
    changed.name = u"Roman"_qs;
    changed.nodes.clear();
    EXPECT_EQ(changed, named(u"novel"_qs));
    EXPECT_EQ(qHash(changed), qHash(named(u"novel"_qs)));
    EXPECT_NE(named(u"novel"_qs), named(u"short-story"_qs));
}

TEST(ProjectTemplateTest, NodesCompareByCaseAndEveryField)
{
    const Node sheet = Node::sheet(u"A"_qs, u"<p>x</p>"_qs);
    const Node group = Node::group(u"A"_qs, {sheet});
    // Each pair differs in one respect: title, body, reference flag, kind, number of children, or
    // the body of a child. The sheet and the group with nothing in them show that the kind counts
    // by itself.
    const QList<std::pair<Node, Node>> different{
        {sheet, Node::sheet(u"B"_qs, u"<p>x</p>"_qs)},
        {sheet, Node::sheet(u"A"_qs, u"<p>y</p>"_qs)},
        {sheet, Node::sheet(u"A"_qs, u"<p>x</p>"_qs, true)},
        {Node::sheet(u"A"_qs, {}), Node::group(u"A"_qs, {})},
        {group, Node::group(u"A"_qs, {sheet, sheet})},
        {group, Node::group(u"A"_qs, {Node::sheet(u"A"_qs, {})})},
    };
    for (const auto& [left, right] : different) {
        EXPECT_NE(left, right);
        // Different values may in general share a hash, but for these pairs the test demands
        // different ones, so qHash has to take in each of these fields, children included.
        EXPECT_NE(qHash(left), qHash(right));
    }
    // Built anew from equal parts, so that equality and hash are shown to depend on content.
    const Node copy = Node::group(u"A"_qs, {Node::sheet(u"A"_qs, u"<p>x</p>"_qs)});
    EXPECT_EQ(group, copy);
    EXPECT_EQ(qHash(group), qHash(copy));
}

}  // namespace
