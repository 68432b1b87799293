#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

class JsonReader;

// One entry of a project's status list. Sheets and groups refer to a status by
// its id only, so renaming a status touches no sheet.
struct StatusDef {
    // One of the six built-in ids, or the text form of a UUID for a status
    // the writer added.
    QString id;
    // The writer's own name; absent for a built-in status that keeps its
    // localized name.
    std::optional<QString> name;

    // The name shown everywhere: the writer's name, else the built-in name,
    // else the id itself.
    QString displayName() const;

    bool operator==(const StatusDef&) const = default;

    // {"id": …, "name": …}, "name" only when present.
    QJsonObject toJson() const;
    // "id" required; "name" optional (null reads as absent); other keys ignored.
    static StatusDef decode(const JsonReader& reader);
};

size_t qHash(const StatusDef& status, size_t seed = 0);

// The localized name of a built-in id (case-sensitive); nothing for any other id.
std::optional<QString> builtInStatusName(const QString& id);

// The six built-in statuses in their fixed order, all without a name of their
// own. Callers that need a list of their own take a copy.
const QList<StatusDef>& defaultStatuses();
