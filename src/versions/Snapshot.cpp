/*
 * Turns a snapshot's kind into text and back, and hashes the same fields that equality compares.
 */
#include "Snapshot.h"

#include <QHash>

QString Snapshot::kindText(Kind kind)
{
    switch (kind) {
    case Kind::manual:
        return QStringLiteral("Manual");
    case Kind::automatic:
        return QStringLiteral("Auto");
    case Kind::beforeRestore:
        return QStringLiteral("Before Restore");
    }
    Q_UNREACHABLE();
}

std::optional<Snapshot::Kind> Snapshot::kindFromText(QStringView text)
{
    // A new kind must join this list too, or its text gives nothing.
    for (const Kind kind : {Kind::manual, Kind::automatic, Kind::beforeRestore}) {
        if (text == kindText(kind))
            return kind;
    }
    return std::nullopt;
}

size_t qHash(const Snapshot& snapshot, size_t seed)
{
    // Hashing has_value() apart lets an absent name and an empty one differ.
    return qHashMulti(seed, snapshot.id, snapshot.url, snapshot.timestamp, int(snapshot.kind), snapshot.wordCount,
                      snapshot.name.has_value(), snapshot.name.value_or(QString()));
}
