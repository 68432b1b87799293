#include "ManifestCache.h"

#include "GroupRef.h"
#include "ManifestNodeText.h"
#include "ProjectDoc.h"
#include "ProjectManifest.h"
#include "SheetRef.h"

#include <QSet>

namespace {

const QByteArray nextElement = QByteArrayLiteral(",\n");
const QByteArray lastElement = QByteArrayLiteral("\n");

// A long list (a project of thousands of sheets at its top) is kept in runs
// of this many sheets, so a save hands the writer one piece per run and looks
// up only the sheets of the run that changed.
constexpr qsizetype runLength = 64;

// The project's own fields as the encoder writes them, cut where the nodes
// of "items" and of "trash" go. Both arrays are written empty, and in the
// written form an empty array's closing bracket stands on the line after its
// opening one, at the member's indentation.
struct Frame {
    QByteArray beforeItems;
    QByteArray beforeTrash;
    QByteArray afterTrash;
};

Frame frameOf(const ProjectDoc& project)
{
    const QByteArray text = ProjectManifest(project, ProjectManifest::Nodes::leftOut).encode();
    // Only a top-level member starts a line with exactly four spaces and a quote.
    static const QByteArray itemsOpen = QByteArrayLiteral("\n    \"items\": [\n");
    static const QByteArray trashOpen = QByteArrayLiteral("\n    \"trash\": [\n");
    const qsizetype items = text.indexOf(itemsOpen) + itemsOpen.size();
    const qsizetype trash = text.indexOf(trashOpen, items) + trashOpen.size();
    return {text.first(items), text.sliced(items, trash - items), text.sliced(trash)};
}

qsizetype nodeCount(const QList<BinderItem>& items)
{
    qsizetype count = items.size();
    for (const BinderItem& item : items) {
        if (const GroupPtr group = item.group())
            count += nodeCount(group->children());
    }
    return count;
}

}  // namespace

QByteArray ManifestText::joined() const
{
    qsizetype size = 0;
    for (const QByteArray& piece : pieces)
        size += piece.size();
    QByteArray bytes;
    bytes.reserve(size);
    for (const QByteArray& piece : pieces)
        bytes += piece;
    return bytes;
}

ManifestCache::ManifestCache(ProjectDoc& project) : QObject(&project) {}

ManifestCache& ManifestCache::of(ProjectDoc& project)
{
    if (auto* cache = project.findChild<ManifestCache*>(QString(), Qt::FindDirectChildrenOnly))
        return *cache;
    return *new ManifestCache(project);
}

ManifestText ManifestCache::encode(const ProjectDoc& project)
{
    ++m_save;
    m_used = 0;
    const Frame frame = frameOf(project);
    // The first save fills the table: made to size at once.
    if (m_entries.isEmpty())
        m_entries.reserve(nodeCount(project.items()) + project.trash().size());
    ManifestText text;
    text.pieces.reserve(3 * m_entries.size() + 8);
    text.pieces.append(frame.beforeItems);
    appendList(text, project.items(), 2);
    text.pieces.append(frame.beforeTrash);
    const QList<SheetPtr> trash = project.trash();
    for (qsizetype i = 0; i < trash.size(); ++i) {
        appendSheet(text, *trash[i], 2);
        text.pieces.append(i + 1 < trash.size() ? nextElement : lastElement);
    }
    text.pieces.append(frame.afterTrash);
    dropUnused();
    return text;
}

void ManifestCache::appendList(ManifestText& text, const QList<BinderItem>& items, int level)
{
    for (qsizetype from = 0; from < items.size();) {
        qsizetype to = from + 1;
        if (items[from].isSheet()) {
            while (to < items.size() && to - from < runLength && items[to].isSheet())
                ++to;
        }
        if (to - from > 1)
            appendRun(text, items, from, to, level);
        else
            appendItem(text, items[from], level);
        text.pieces.append(to < items.size() ? nextElement : lastElement);
        from = to;
    }
}

// Sheets side by side, without the separator after the last one.
void ManifestCache::appendRun(ManifestText& text, const QList<BinderItem>& items, qsizetype from, qsizetype to,
                              int level)
{
    QList<quint64> revisions;
    revisions.reserve(to - from);
    for (qsizetype i = from; i < to; ++i)
        revisions.append(items[i].sheet()->revision());
    Run& run = m_runs[revisions.first()];
    if (run.level == level && run.revisions == revisions && !run.text.isNull()) {
        m_used += revisions.size();
    } else {
        QList<QByteArray> heads;
        heads.reserve(revisions.size());
        for (qsizetype i = from; i < to; ++i) {
            bool fresh = false;
            Entry& entry = entryFor(revisions[i - from], level, fresh);
            if (fresh)
                entry.head = ManifestNodeText::sheet(*items[i].sheet(), level);
            heads.append(entry.head);
        }
        run.level = level;
        run.revisions = std::move(revisions);
        run.text = heads.join(nextElement);
    }
    run.lastUsed = m_save;
    text.pieces.append(run.text);
}

void ManifestCache::appendItem(ManifestText& text, const BinderItem& item, int level)
{
    if (const SheetPtr sheet = item.sheet()) {
        appendSheet(text, *sheet, level);
        return;
    }
    const GroupPtr group = item.group();
    bool fresh = false;
    Entry& entry = entryFor(group->revision(), level, fresh);
    if (fresh) {
        ManifestNodeText::GroupText groupText = ManifestNodeText::group(*group, level);
        entry.head = std::move(groupText.head);
        entry.tail = std::move(groupText.tail);
    }
    // Copied before the children's entries may move the table's storage.
    const QByteArray tail = entry.tail;
    text.pieces.append(entry.head);
    appendList(text, group->children(), level + 2);
    text.pieces.append(tail);
}

void ManifestCache::appendSheet(ManifestText& text, const SheetRef& sheet, int level)
{
    bool fresh = false;
    Entry& entry = entryFor(sheet.revision(), level, fresh);
    if (fresh)
        entry.head = ManifestNodeText::sheet(sheet, level);
    text.pieces.append(entry.head);
}

ManifestCache::Entry& ManifestCache::entryFor(quint64 revision, int level, bool& fresh)
{
    Entry& entry = m_entries[revision];
    // A new entry, or one object placed at two depths at once.
    fresh = entry.head.isNull() || entry.level != level;
    entry.level = level;
    if (entry.lastUsed != m_save)
        ++m_used;
    entry.lastUsed = m_save;
    return entry;
}

// Entries of nodes that changed or left the project, once they outnumber the
// current ones.
void ManifestCache::dropUnused()
{
    m_runs.removeIf([save = m_save](const auto& run) { return run.value().lastUsed != save; });
    if (m_entries.size() <= 2 * m_used + 64)
        return;
    // The sheets of a run used whole were not looked up, but are current.
    QSet<quint64> inRuns;
    for (const Run& run : std::as_const(m_runs))
        for (const quint64 revision : run.revisions)
            inRuns.insert(revision);
    m_entries.removeIf([save = m_save, &inRuns](const auto& entry) {
        return entry.value().lastUsed != save && !inRuns.contains(entry.key());
    });
}
