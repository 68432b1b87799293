/*
 * Builds the outlines offered for new projects and hashes them. The sheet and group factories
 * assemble trees of Node values, with starter text taken from TemplateBodies; a function per
 * filled template returns its top-level entries, and makeTemplates joins these with the names and
 * summaries. Callers reach the result through all(), which builds the list once and then shares
 * it.
 */
#include "ProjectTemplate.h"

#include "ProjectTemplateBodies.h"

#include <QCoreApplication>

using Node = ProjectTemplate::Node;

ProjectTemplate::Node ProjectTemplate::Node::sheet(const QString& title, const QString& html, bool isReference)
{
    return {.kind = Kind::sheet, .title = title, .html = html, .isReference = isReference, .children = {}};
}

ProjectTemplate::Node ProjectTemplate::Node::group(const QString& title, const QList<Node>& children)
{
    return {.kind = Kind::group, .title = title, .html = {}, .isReference = false, .children = children};
}

// Covers the same fields as the defaulted operator==, so equal nodes hash alike. A field taken out
// of that comparison must leave this hash too.
size_t qHash(const ProjectTemplate::Node& node, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, int(node.kind));
    seed = combine(seed, node.title);
    seed = combine(seed, node.html);
    seed = combine(seed, node.isReference);
    // Each child's whole subtree is reduced to one value with seed 0 and then mixed in. The
    // caller's seed still counts through the parent, and the order of the children affects the
    // result.
    for (const Node& child : node.children)
        seed = combine(seed, qHash(child, 0));
    return seed;
}

// Must stay with the id alone, as operator== does: mixing in the name could give two equal
// templates different hashes.
size_t qHash(const ProjectTemplate& projectTemplate, size_t seed)
{
    return qHash(projectTemplate.id, seed);
}

namespace {

// ProjectTemplate has no tr of its own, so this looks texts up under the context
// "ProjectTemplate", which translation files must use as well. The text is read as UTF-8, as the
// "▸" in the summaries needs.
QString tr(const char* text)
{
    return QCoreApplication::translate("ProjectTemplate", text);
}

// The supporting folders every fiction template ends with; the front matter
// sheet is the one that differs.
QList<Node> fictionFolders(const Node& frontMatterSheet)
{
    using namespace TemplateBodies;
    // The Notes and Research sheets are marked as reference here, while the two sketches are not.
    // The front matter sheet brings its own flag, and both callers set it.
    return {
        Node::group(QStringLiteral("Characters"), {Node::sheet(QStringLiteral("Character Sketch"), character())}),
        Node::group(QStringLiteral("Places"), {Node::sheet(QStringLiteral("Setting Sketch"), setting())}),
        Node::group(QStringLiteral("Front Matter"), {frontMatterSheet}),
        Node::group(QStringLiteral("Notes"), {Node::sheet(QStringLiteral("Notes"), notes(), true)}),
        Node::group(QStringLiteral("Research"), {Node::sheet(QStringLiteral("Research"), research(), true)}),
    };
}

QList<Node> novelNodes()
{
    using namespace TemplateBodies;
    // The one-element list is spelled out so that + joins two lists. The result has six top-level
    // groups: Manuscript, then the five supporting folders.
    return QList<Node>{Node::group(QStringLiteral("Manuscript"),
                                   {Node::group(QStringLiteral("Chapter"),
                                                {Node::sheet(QStringLiteral("Scene"), scene())})})}
           + fictionFolders(Node::sheet(QStringLiteral("Title Page"), titlePage(), true));
}

QList<Node> shortStoryNodes()
{
    using namespace TemplateBodies;
    // One level flatter than the novel: the scene lies directly in Manuscript, with no chapter
    // group between.
    return QList<Node>{Node::group(QStringLiteral("Manuscript"), {Node::sheet(QStringLiteral("Scene"), scene())})}
           + fictionFolders(Node::sheet(QStringLiteral("First Page Header"), firstPageHeader(), true));
}

QList<Node> nonFictionNodes()
{
    using namespace TemplateBodies;
    // The introduction is a sheet beside the chapter group, not inside it, so it comes first in
    // the manuscript.
    return {
        Node::group(QStringLiteral("Manuscript"),
                    {Node::sheet(QStringLiteral("Introduction"), introduction()),
                     Node::group(QStringLiteral("Chapter"), {Node::sheet(QStringLiteral("Section"), section())})}),
        Node::group(QStringLiteral("Outline"), {Node::sheet(QStringLiteral("Outline"), outline(), true)}),
        Node::group(QStringLiteral("Research"), {Node::sheet(QStringLiteral("Source Notes"), sourceNotes(), true)}),
        // Not reference material: the bibliography is exported with the book.
        Node::group(QStringLiteral("References"), {Node::sheet(QStringLiteral("Bibliography"), bibliography())}),
    };
}

QList<ProjectTemplate> makeTemplates()
{
    // The ids are compared and hashed, so they must be unique and stay untranslated. The
    // initialisers have to follow the order in which the struct declares its members.
    return {
        {.id = QStringLiteral("blank"),
         .name = tr("Blank"),
         .summary = tr("An empty project with a single sheet to start writing."),
         .symbol = QStringLiteral("doc"),
         .nodes = {}},
        {.id = QStringLiteral("novel"),
         .name = tr("Novel"),
         .summary = tr("Manuscript ▸ chapters ▸ scenes, plus folders for characters, places, front matter, notes, "
                       "and research."),
         .symbol = QStringLiteral("books.vertical"),
         .nodes = novelNodes()},
        {.id = QStringLiteral("short-story"),
         .name = tr("Short Story"),
         .summary = tr("A single manuscript folder for scenes (or one document), plus folders for characters, "
                       "places, front matter, notes, and research."),
         .symbol = QStringLiteral("doc.text"),
         .nodes = shortStoryNodes()},
        {.id = QStringLiteral("non-fiction"),
         .name = tr("Non-Fiction"),
         .summary = tr("Manuscript ▸ chapters, plus folders for the outline, research, and references."),
         .symbol = QStringLiteral("text.book.closed"),
         .nodes = nonFictionNodes()},
    };
}

}  // namespace

const QList<ProjectTemplate>& ProjectTemplate::all()
{
    // Built on the first call, so names and summaries keep the language in force at that moment; a
    // translator installed later does not change them. The returned reference stays valid until
    // the program's static objects are destroyed.
    static const QList<ProjectTemplate> templates = makeTemplates();
    return templates;
}
