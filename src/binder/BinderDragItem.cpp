/*
 * Carries dragged sheets and groups through drag data as JSON and back. At the source, forCards
 * builds one nested payload and toMimeData writes it; at the target, fromMimeData decodes it and
 * flatten turns payloads into a plain list. Decoding is all or nothing: the reader gathers
 * failures on the way, and fromJson checks them once at the end.
 */
#include "BinderDragItem.h"

#include "JsonReader.h"
#include "JsonText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QUrl>

#include <algorithm>

namespace {

const QString kindKey = QStringLiteral("kind");
const QString idKey = QStringLiteral("id");
const QString othersKey = QStringLiteral("others");

// These words must match the ones kindFromRaw accepts, or a payload written here would be refused
// on the drop.
QString rawValue(BinderItemKind kind)
{
    return kind == BinderItemKind::sheet ? QStringLiteral("sheet") : QStringLiteral("group");
}

// Exactly "sheet" or "group", case included.
std::optional<BinderItemKind> kindFromRaw(const QString& raw)
{
    if (raw == QLatin1String("sheet"))
        return BinderItemKind::sheet;
    if (raw == QLatin1String("group"))
        return BinderItemKind::group;
    return std::nullopt;
}

QJsonObject toObject(const BinderDragItem& item)
{
    QJsonObject object{{kindKey, rawValue(item.kind)}, {idKey, JsonText::uuidText(item.id)}};
    // An empty list is still written, as "others":[], so it stays distinct from an absent one
    // after a round trip.
    if (item.others) {
        QJsonArray others;
        for (const BinderDragItem& other : *item.others)
            others.append(toObject(other));
        object.insert(othersKey, others);
    }
    return object;
}

// Reads one record; a failure anywhere is recorded in the reader and makes
// the whole payload unusable.
BinderDragItem fromReader(const JsonReader& reader)
{
    BinderDragItem item;
    const QString kind = reader.string(kindKey);
    if (const auto known = kindFromRaw(kind))
        item.kind = *known;
    else
        reader.fail(kindKey, QStringLiteral("expected \"sheet\" or \"group\""));
    item.id = reader.uuid(idKey);
    // Missing and null both mean a single-item drag.
    if (const auto others = reader.optionalObjects(othersKey)) {
        // Creates the list before filling it, so that an empty array is read as present but empty.
        item.others.emplace();
        for (const JsonReader& other : *others)
            item.others->push_back(fromReader(other));
    }
    return item;
}

}  // namespace

const QString BinderDragItem::mimeType = QStringLiteral("application/x-tarnwicket-binder-item");

QByteArray BinderDragItem::toJson() const
{
    return QJsonDocument(toObject(*this)).toJson(QJsonDocument::Compact);
}

std::optional<BinderDragItem> BinderDragItem::fromJson(const QByteArray& json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const JsonReader reader(document.object());
    BinderDragItem item = fromReader(reader);
    // A failed field leaves a stand-by value in the item, such as the default kind, so the item
    // must not be used before this check.
    if (!reader.ok())
        return std::nullopt;
    return item;
}

QMimeData* BinderDragItem::toMimeData() const
{
    // The new object has no owner yet; the caller has to pass it on or delete it.
    auto* mime = new QMimeData;
    mime->setData(mimeType, toJson());
    return mime;
}

std::optional<BinderDragItem> BinderDragItem::fromMimeData(const QMimeData& mime)
{
    if (!mime.hasFormat(mimeType))
        return std::nullopt;
    return fromJson(mime.data(mimeType));
}

bool BinderDragItem::carriesOnlyBinderItems(const QMimeData& mime)
{
    // Without URLs the test for files holds trivially, and web links do not spoil it. The payload
    // is not decoded here, so fromMimeData may still return nothing.
    const QList<QUrl> urls = mime.urls();
    return mime.hasFormat(mimeType) && std::none_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

namespace BinderDrag {

std::optional<BinderDragItem> forCards(const QList<DraggedItem>& cards)
{
    if (cards.isEmpty())
        return std::nullopt;
    // The list is present even for a single card. Cards A, B and C become A with B and C in its
    // list, and those two carry no list of their own.
    BinderDragItem payload{cards.first().kind, cards.first().id, std::vector<BinderDragItem>()};
    for (qsizetype i = 1; i < cards.size(); ++i)
        payload.others->push_back({cards[i].kind, cards[i].id, std::nullopt});
    return payload;
}

QList<DraggedItem> flatten(const QList<BinderDragItem>& payloads)
{
    QList<DraggedItem> items;
    for (const BinderDragItem& payload : payloads) {
        items.append({payload.kind, payload.id});
        // Goes one level deep: A with B and C, followed by D, gives A, B, C, D. A payload without
        // a list adds just itself.
        for (const BinderDragItem& other : payload.others.value_or(std::vector<BinderDragItem>()))
            items.append({other.kind, other.id});
    }
    return items;
}

}  // namespace BinderDrag
