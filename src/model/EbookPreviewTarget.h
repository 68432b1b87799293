#pragma once

#include <QList>
#include <QUuid>

#include <optional>

// What an e-book preview window shows, and the key that tells its windows
// apart: a whole project (no group, no sheets), a group of it, or a list of
// its sheets in library and binder order.
struct EbookPreviewTarget {
    QUuid projectID;
    std::optional<QUuid> groupID;
    std::optional<QList<QUuid>> sheetIDs;

    bool operator==(const EbookPreviewTarget&) const = default;
};

size_t qHash(const EbookPreviewTarget& target, size_t seed = 0);
