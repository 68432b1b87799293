#pragma once

#include <QJsonObject>
#include <QList>
#include <QUuid>

#include <optional>

// What an e-book preview window shows, and the key that tells its windows
// apart: a whole project (no group, no sheets), a group of it, or a list of
// sheets in library and binder order (which may lie in other projects).
struct EbookPreviewTarget {
    QUuid projectID;
    std::optional<QUuid> groupID;
    std::optional<QList<QUuid>> sheetIDs;

    bool operator==(const EbookPreviewTarget&) const = default;

    // {"projectID": …} with "groupID" and "sheetIDs" only when present; the
    // ids in their 36-character form.
    QJsonObject toJson() const;
    // A missing optional key reads as absent; nothing when "projectID" is
    // missing or any id is not one.
    static std::optional<EbookPreviewTarget> fromJson(const QJsonObject& object);
};

size_t qHash(const EbookPreviewTarget& target, size_t seed = 0);
