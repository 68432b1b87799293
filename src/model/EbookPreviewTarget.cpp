/*
 * Turns a preview target into JSON and back, and hashes it for use as a key. Both directions keep
 * an absent field apart from an empty one, as the comparison does. Reading is all or nothing: one
 * bad id gives no target at all.
 */
#include "EbookPreviewTarget.h"

#include "JsonText.h"

#include <QHashFunctions>
#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace {

const QString projectKey = u"projectID"_s;
const QString groupKey = u"groupID"_s;
const QString sheetsKey = u"sheetIDs"_s;

std::optional<QUuid> uuid(const QJsonValue& value)
{
    // toString() would turn a number or null into an empty string, so other types are refused
    // before parsing.
    return value.isString() ? JsonText::parseUuid(value.toString()) : std::nullopt;
}

}  // namespace

QJsonObject EbookPreviewTarget::toJson() const
{
    QJsonObject object{{projectKey, JsonText::uuidText(projectID)}};
    if (groupID)
        object.insert(groupKey, JsonText::uuidText(*groupID));
    // A list that is present but empty is written as an empty array and reads back as present.
    if (sheetIDs) {
        QJsonArray sheets;
        for (const QUuid& id : *sheetIDs)
            sheets.append(JsonText::uuidText(id));
        object.insert(sheetsKey, sheets);
    }
    return object;
}

std::optional<EbookPreviewTarget> EbookPreviewTarget::fromJson(const QJsonObject& object)
{
    const std::optional<QUuid> project = uuid(object.value(projectKey));
    if (!project)
        return std::nullopt;
    EbookPreviewTarget target{*project, std::nullopt, std::nullopt};
    // The test is for the key, not for a usable value: a "groupID" of null fails the whole read
    // and does not count as absent.
    if (object.contains(groupKey)) {
        target.groupID = uuid(object.value(groupKey));
        if (!target.groupID)
            return std::nullopt;
    }
    if (object.contains(sheetsKey)) {
        const QJsonValue sheets = object.value(sheetsKey);
        if (!sheets.isArray())
            return std::nullopt;
        QList<QUuid> ids;
        // A bad entry is not skipped, since the target would then show fewer sheets than were
        // stored.
        for (const QJsonValue& value : sheets.toArray()) {
            const std::optional<QUuid> id = uuid(value);
            if (!id)
                return std::nullopt;
            ids.append(*id);
        }
        target.sheetIDs = ids;
    }
    return target;
}

size_t qHash(const EbookPreviewTarget& target, size_t seed)
{
    // The project, then each optional as a presence flag and its value, the
    // sheet list with its count: an absent field hashes apart from an empty one.
    // qHashMulti combines in order (a QUuid's own hash is a plain XOR).
    seed = qHashMulti(seed, target.projectID, target.groupID.has_value());
    if (target.groupID)
        seed = qHashMulti(seed, *target.groupID);
    // No list adds just false, while an empty list adds true and then a count of 0. Equal targets
    // feed the same values in the same order, so they hash alike for the same seed.
    seed = qHashMulti(seed, target.sheetIDs.has_value());
    if (target.sheetIDs) {
        seed = qHashMulti(seed, target.sheetIDs->size());
        for (const QUuid& id : *target.sheetIDs)
            seed = qHashMulti(seed, id);
    }
    return seed;
}
