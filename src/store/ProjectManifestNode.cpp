/*
 * Carries binder entries between the project model, Node values and JSON. Saving makes a Node from
 * a BinderItem and then calls toJson. Loading calls decode, which gathers the raw values in a
 * Stored and lets the constructor taking it fill in defaults; makeBinderItem then builds the
 * model's objects. Apart from that constructor, each step recurses into a group's children, so one
 * call on a top node handles its whole subtree. Failures on loading are reported through the
 * JsonReader; the Node itself does not show them.
 */
#include "ProjectManifest.h"

#include "Clock.h"
#include "FileNames.h"
#include "JsonReader.h"
#include "JsonText.h"
#include "ManifestKeys.h"

#include <QJsonArray>

namespace Keys = ManifestKeys;
using Node = ProjectManifest::Node;

namespace {

const QString sheetsPrefix = QStringLiteral("sheets/");
const QString sheetType = QStringLiteral("sheet");
const QString groupType = QStringLiteral("group");

// The last path component of a stored "file" value ("sheets/old/x.html"
// gives "x.html"; a trailing "/" does not end a component). A component that
// could name anything but a file inside "sheets" (empty, ".", "..", a NUL
// that would cut the path short) gives the name made from the title.
QString sheetFileName(std::optional<QString> file, const QString& title)
{
    // With "sheets/old/x.html/" the loop drops the final "/", start becomes 11 and last is
    // "x.html"; the name is then cut to 17 characters and loses its first 11. Without any "/"
    // lastIndexOf gives -1, so start is 0 and the whole text is the name.
    if (file) {
        QStringView path = *file;
        // A lone "/" is kept by the size test; its last component is then empty, which leads to
        // the name made from the title.
        while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
            path.chop(1);
        const qsizetype start = path.lastIndexOf(QLatin1Char('/')) + 1;
        const QStringView last = path.mid(start);
        if (!last.isEmpty() && last != QLatin1String(".") && last != QLatin1String("..") &&
            !last.contains(QChar(u'\0'))) {
            // Cut out of the stored text itself: a load reads one per sheet.
            QString name = std::move(*file);
            // The end is cut before the front, because start counts from the beginning of the full
            // text.
            name.truncate(start + last.size());
            name.remove(0, start);
            return name;
        }
    }
    return ProjectStore::fileNameBase(title, QStringLiteral("Untitled")) + QStringLiteral(".html");
}

}  // namespace

Node::Node(const BinderItem& item)
{
    if (const SheetPtr sheet = item.sheet()) {
        type = NodeType::sheet;
        id = sheet->id();
        title = sheet->title();
        synopsis = sheet->synopsis();
        status = sheet->status();
        fileName = sheet->fileName();
        wordCount = sheet->wordCount();
        isFavorite = sheet->isFavorite();
        isReference = sheet->isReference();
        tags = sheet->tags();
        created = sheet->creationDate();
        modified = sheet->lastModifiedDate();
        return;
    }
    // An item that is not a sheet must hold a group: the pointer is used without a test.
    const GroupPtr group = item.group();
    type = NodeType::group;
    id = group->id();
    title = group->title();
    synopsis = group->synopsis();
    status = group->status();
    isExpanded = group->isExpanded();
    for (const BinderItem& child : group->children())
        children.append(Node(child));
    created = group->creationDate();
    modified = group->lastModifiedDate();
}

BinderItem Node::makeBinderItem() const
{
    // Asked only when a date is absent: a load makes tens of thousands of items.
    const QDateTime now = created && modified ? QDateTime() : Clock::current().now();
    if (type == NodeType::sheet) {
        return BinderItem(SheetRef::create({
            .id = id,
            .title = title,
            .fileName = fileName,
            .wordCount = wordCount,
            .isFavorite = isFavorite,
            .isReference = isReference,
            .tags = tags,
            .synopsis = synopsis,
            .status = status,
            .creationDate = created.value_or(now),
            .lastModifiedDate = modified.value_or(now),
        }));
    }
    // Children are built first because create takes the finished list. A child without dates asks
    // the clock itself, so its time can differ slightly from its parent's.
    QList<BinderItem> items;
    for (const Node& child : children)
        items.append(child.makeBinderItem());
    return BinderItem(GroupRef::create({
        .id = id,
        .title = title,
        .isExpanded = isExpanded,
        .children = items,
        .synopsis = synopsis,
        .status = status,
        .creationDate = created.value_or(now),
        .lastModifiedDate = modified.value_or(now),
    }));
}

QJsonObject Node::toJson() const
{
    QJsonObject object{
        {Keys::type, type == NodeType::sheet ? sheetType : groupType},
        {Keys::id, JsonText::uuidText(id)},
        {Keys::title, title},
    };
    // An empty synopsis is left out and comes back as empty, so nothing is lost. A status is
    // written whenever it is set, even as empty text, since absent and empty are different values
    // there.
    if (!synopsis.isEmpty())
        object.insert(Keys::synopsis, synopsis);
    if (status)
        object.insert(Keys::status, *status);
    if (type == NodeType::sheet) {
        // sheetFileName takes this prefix off again on reading.
        object.insert(Keys::file, sheetsPrefix + fileName);
        object.insert(Keys::wordCount, wordCount);
        object.insert(Keys::isFavorite, isFavorite);
        object.insert(Keys::isReference, isReference);
        if (!tags.isEmpty())
            object.insert(Keys::tags, QJsonArray::fromStringList(tags));
    } else {
        // Written even for a group without children, which gets an empty array.
        object.insert(Keys::isExpanded, isExpanded);
        QJsonArray childArray;
        for (const Node& child : children)
            childArray.append(child.toJson());
        object.insert(Keys::children, childArray);
    }
    if (created)
        object.insert(Keys::created, JsonText::dateText(*created));
    if (modified)
        object.insert(Keys::modified, JsonText::dateText(*modified));
    return object;
}

// The body must use the member title: stored.title has already been moved from when sheetFileName
// needs it.
Node::Node(Stored stored)
    : type(stored.type),
      id(stored.id),
      title(std::move(stored.title)),
      synopsis(std::move(stored.synopsis).value_or(QString())),
      status(std::move(stored.status)),
      created(stored.created),
      modified(stored.modified)
{
    if (type == NodeType::sheet) {
        fileName = sheetFileName(std::move(stored.file), title);
        wordCount = stored.wordCount.value_or(0);
        isFavorite = stored.isFavorite.value_or(false);
        isReference = stored.isReference.value_or(false);
        tags = std::move(stored.tags).value_or(QStringList());
    } else {
        isExpanded = stored.isExpanded.value_or(true);
        children = std::move(stored.children);
    }
}

Node Node::decode(const JsonReader& reader)
{
    Stored stored;
    // The ok() test keeps a type that could not be read from being reported again as an unexpected
    // word. The comparison is exact, so "Sheet" fails. After a failure the type stays at sheet and
    // reading carries on to the end.
    const QString typeText = reader.string(Keys::type);
    if (typeText == groupType)
        stored.type = NodeType::group;
    else if (typeText != sheetType && reader.ok())
        reader.fail(Keys::type, QStringLiteral("expected \"sheet\" or \"group\", found \"%1\"").arg(typeText));
    stored.id = reader.uuid(Keys::id);
    stored.title = reader.string(Keys::title);
    stored.synopsis = reader.optionalString(Keys::synopsis);
    stored.status = reader.optionalString(Keys::status);
    stored.file = reader.optionalString(Keys::file);
    stored.wordCount = reader.optionalInteger(Keys::wordCount);
    stored.isFavorite = reader.optionalBool(Keys::isFavorite);
    stored.isReference = reader.optionalBool(Keys::isReference);
    stored.tags = reader.optionalStrings(Keys::tags);
    stored.isExpanded = reader.optionalBool(Keys::isExpanded);
    // Runs for a sheet too, so a bad entry under a sheet's "children" still fails the manifest
    // although the constructor drops the list. An absent key gives an empty list and no recursion.
    for (const JsonReader& child : reader.optionalObjects(Keys::children).value_or(QList<JsonReader>()))
        stored.children.append(decode(child));
    stored.created = reader.optionalDate(Keys::created);
    stored.modified = reader.optionalDate(Keys::modified);
    return Node(std::move(stored));
}
