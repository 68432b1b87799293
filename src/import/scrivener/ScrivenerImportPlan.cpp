/*
 * Turns a project that has been read into a plan tree of sections, groups and sheets, and tallies
 * on the way what cannot come over. readAndPlan reads the project and passes it to build, which
 * copies the project-wide fields and lets one Builder walk the binder recursively, adding to the
 * plan it refers to. The stop flag is polled during the walk, so a stopped build returns a partial
 * plan, which readAndPlan throws away. The counting methods walk the finished tree again at each
 * call and store nothing.
 */
#include "ScrivenerImportPlan.h"

#include "HtmlEscape.h"
#include "ScrivenerText.h"
#include "WordCounter.h"

#include <QDir>

namespace {

using Kind = ScrivenerProject::ItemType::Kind;
using Plan = ScrivenerImportPlan;

// A text item with children counts as a container too: it becomes a group, and its own text a
// sheet inside that group.
bool isContainer(const ScrivenerProject::Item& item)
{
    switch (item.type.kind) {
    case Kind::folder:
    case Kind::draftFolder:
    case Kind::researchFolder:
    case Kind::trashFolder:
    case Kind::root:
        return true;
    default:
        return !item.children.isEmpty();
    }
}

// One build: the project, the plan being filled and whether to stop.
struct Builder {
    const ScrivenerProject& project;
    Plan& plan;
    const std::atomic<bool>* stop;
    // Worked out once from `project`, which is declared above it and so is already bound when this
    // initialiser runs.
    bool usesCompileFlags = project.draftUsesCompileFlags();

    bool stopped() const { return stop && stop->load(); }

    // Synopsis and status stay empty here: for a container's own text they belong to the group,
    // and node() fills them in for a plain sheet.
    Plan::Sheet sheet(const ScrivenerProject::Item& item, const QString& html, const ScrivenerText& text,
                      bool isReference) const
    {
        return {.title = Plan::displayTitle(item.title, false),
                .html = html,
                .words = countWordsInHTML(html),
                .synopsis = {},
                .notes = text.notes,
                .statusTitle = std::nullopt,
                .tags = Plan::tags(item, project),
                .isReference = isReference,
                .created = item.created,
                .modified = item.modified};
    }

    // A trash folder below the top level brings nothing: its contents are gone.
    std::optional<Plan::Node> node(const ScrivenerProject::Item& item, bool inReference)
    {
        // The return comes before the children are looked at, so a skipped item adds one to the
        // tally however much it holds.
        if (item.type.kind == Kind::other) {
            ++plan.skipped[item.type.otherName];
            return std::nullopt;
        }
        if (item.type.kind == Kind::trashFolder || stopped())
            return std::nullopt;
        // Once the Draft uses compile flags, an item without a flag is treated like one flagged as
        // left out: both become reference sheets.
        const bool isReference = inReference || (usesCompileFlags && item.includeInCompile != true);
        const ScrivenerText text = ScrivenerText::load(item, project);
        plan.footnotes += text.footnotes;

        if (isContainer(item)) {
            std::vector<Plan::Node> children;
            // A group has no place for text or notes, so a folder's text becomes its first child
            // sheet and takes the notes along. Notes without any text have no sheet to go on and
            // are only counted.
            if (!text.html.isEmpty())
                children.push_back({sheet(item, text.html, text, isReference)});
            else if (!text.notes.isEmpty())
                ++plan.folderNotesLeftOut;
            for (const ScrivenerProject::Item& child : item.children) {
                // Passes inReference, not isReference: a folder left out of the compile does not
                // turn its children into references, as each child is judged by its own flag.
                if (std::optional<Plan::Node> made = node(child, inReference))
                    children.push_back(std::move(*made));
            }
            // Outside the Draft a folder that ends up with nothing in it is dropped, while an
            // empty folder of the Draft stays as an empty group.
            if (inReference && children.empty())
                return std::nullopt;
            return Plan::Node{Plan::Group{.title = Plan::displayTitle(item.title, false),
                                          .synopsis = text.synopsis,
                                          .statusTitle = project.statusTitle(item),
                                          .created = item.created,
                                          .modified = item.modified,
                                          .children = std::move(children)}};
        }

        // The sheet is still made, with the title as its heading if there is one, so the item
        // keeps its place in the binder.
        if (!text.found)
            ++plan.missingDocuments;
        QString html = text.html;
        const QString title = item.title.trimmed();
        // With the title "Chapter 1", a text whose first paragraph is "chapter 1" gets no second
        // heading. The title is plain text and must be escaped, or a title such as "A < B" would
        // break the html.
        if (!title.isEmpty() && !Plan::startsWithTitle(html, title))
            html = QStringLiteral("<h2>") + HtmlEscape::text(title) + QStringLiteral("</h2>") + html;
        // Comes after the heading is added, because sheet() counts the words of the html it is
        // given.
        Plan::Sheet made = sheet(item, html, text, isReference);
        made.synopsis = text.synopsis;
        made.statusTitle = project.statusTitle(item);
        return Plan::Node{std::move(made)};
    }

    // The id is random, so section ids hold for this one plan and differ if the same project is
    // planned again.
    Plan::Section section(Plan::Section::Kind kind, const QString& title)
    {
        Plan::Section made;
        made.id = QUuid::createUuid();
        made.kind = kind;
        made.title = title;
        return made;
    }

    void build()
    {
        for (const ScrivenerProject::Item& item : project.items) {
            if (stopped())
                return;
            // These two folders become sections themselves and their children the top nodes. Trash
            // children are passed as references; those of the Draft depend on their compile flags.
            if (item.type.kind == Kind::trashFolder || item.type.kind == Kind::draftFolder) {
                const bool isTrash = item.type.kind == Kind::trashFolder;
                Plan::Section made = isTrash ? section(Plan::Section::Kind::trash, Plan::displayTitle(item.title, false))
                                             : section(Plan::Section::Kind::draft, Plan::displayTitle(item.title, true));
                for (const ScrivenerProject::Item& child : item.children) {
                    if (std::optional<Plan::Node> planned = node(child, isTrash))
                        made.nodes.push_back(std::move(*planned));
                }
                plan.sections.append(std::move(made));
            } else if (std::optional<Plan::Node> made = node(item, true)) {
                // The whole item, folder included, is the section's single node. When node()
                // returns nothing, as for an empty folder, there is no section either.
                Plan::Section other = section(Plan::Section::Kind::other, Plan::displayTitle(item.title, false));
                other.nodes.push_back(std::move(*made));
                plan.sections.append(std::move(other));
            }
        }
        // Sorts by the order of the Kind enum, and being stable keeps binder order within a kind:
        // Research, Draft, Trash, Places becomes Draft, Research, Places, Trash.
        std::stable_sort(plan.sections.begin(), plan.sections.end(),
                         [](const Plan::Section& a, const Plan::Section& b) { return a.kind < b.kind; });
        if (!stopped())
            plan.projectNotes = ScrivenerText::projectNotes(project);
    }
};

// `count` is a pointer to one of Node's counting methods, which call back into sum() for groups
// and so recurse through the tree.
template <typename Count>
qint64 sum(const std::vector<Plan::Node>& nodes, Count count)
{
    qint64 total = 0;
    for (const Plan::Node& node : nodes)
        total += (node.*count)();
    return total;
}

}  // namespace

qint64 ScrivenerImportPlan::Node::sheetCount() const
{
    if (const Group* folder = group())
        return sum(folder->children, &Node::sheetCount);
    return 1;
}

// A group holding two sheets and an inner group with one sheet gives a groupCount of 2 and a
// sheetCount of 3.
qint64 ScrivenerImportPlan::Node::groupCount() const
{
    if (const Group* folder = group())
        return 1 + sum(folder->children, &Node::groupCount);
    return 0;
}

qint64 ScrivenerImportPlan::Node::wordCount() const
{
    if (const Group* folder = group())
        return sum(folder->children, &Node::wordCount);
    return sheet()->isReference ? 0 : sheet()->words;
}

qint64 ScrivenerImportPlan::Section::sheetCount() const
{
    return sum(nodes, &Node::sheetCount);
}

qint64 ScrivenerImportPlan::Section::wordCount() const
{
    return sum(nodes, &Node::wordCount);
}

qint64 ScrivenerImportPlan::skippedCount() const
{
    qint64 total = 0;
    for (const qint64 count : skipped)
        total += count;
    return total;
}

ScrivenerImportPlan ScrivenerImportPlan::build(const ScrivenerProject& project, const std::atomic<bool>* stop)
{
    ScrivenerImportPlan plan;
    plan.name = project.name;
    for (const ScrivenerProject::Named& status : project.statuses)
        plan.statusTitles.append(status.title);
    plan.wordGoal = project.wordGoal;
    plan.unreadableArchiveEntries = project.unreadableArchiveEntries;
    plan.deadline = project.deadline;
    if (project.deadline)
        plan.writingDays = project.writingDaySet();
    Builder{project, plan, stop}.build();
    return plan;
}

ScrivenerReadOutcome ScrivenerImportPlan::readAndPlan(const QString& path,
                                                                  const ScrivenerReader::Options& options)
{
    const ScrivenerReader::ReadResult read = ScrivenerReader::read(path, options);
    if (!read.ok())
        return {.plan = std::nullopt, .error = read.message(), .stopped = read.stopped};
    ScrivenerReadOutcome outcome{.plan = build(*read.project, options.stop), .error = {}, .stopped = false};
    // Must follow build(), which still loads the texts from that folder, and come before the stop
    // check, so that a stopped import removes it as well.
    if (read.project->temporaryFolder)
        QDir(*read.project->temporaryFolder).removeRecursively();
    // build() does not tell whether it was cut short, so the flag is read again here and a
    // possibly partial plan is dropped.
    if (options.stop && options.stop->load())
        return {.plan = std::nullopt, .error = {}, .stopped = true};
    return outcome;
}
