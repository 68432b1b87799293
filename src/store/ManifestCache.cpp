#include "ManifestCache.h"

#include "GroupRef.h"
#include "ManifestNodeText.h"
#include "ProjectDoc.h"
#include "ProjectManifest.h"
#include "SheetRef.h"

namespace {

const QByteArray nextElement = QByteArrayLiteral(",\n");
const QByteArray lastElement = QByteArrayLiteral("\n");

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
    for (qsizetype i = 0; i < items.size(); ++i) {
        appendItem(text, items[i], level);
        text.pieces.append(i + 1 < items.size() ? nextElement : lastElement);
    }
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
    if (m_entries.size() <= 2 * m_used + 64)
        return;
    m_entries.removeIf([save = m_save](const auto& entry) { return entry.value().lastUsed != save; });
}
