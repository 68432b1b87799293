/*
 * Defines the built-in statuses and turns status entries into shown names, JSON and hashes. One
 * table feeds both the default list and the name lookup. The defaults carry no name, so
 * displayName translates theirs at each call instead of freezing one language in the list.
 */
#include "StatusDef.h"

#include "JsonReader.h"

#include <QCoreApplication>
#include <QHashFunctions>

namespace {

struct BuiltInStatus {
    const char* id;
    const char* englishName;
};

constexpr BuiltInStatus builtInStatuses[] = {
    {"to-do", QT_TRANSLATE_NOOP("StatusDef", "To Do")},
    {"in-progress", QT_TRANSLATE_NOOP("StatusDef", "In Progress")},
    {"first-draft", QT_TRANSLATE_NOOP("StatusDef", "First Draft")},
    {"revised-draft", QT_TRANSLATE_NOOP("StatusDef", "Revised Draft")},
    {"final-draft", QT_TRANSLATE_NOOP("StatusDef", "Final Draft")},
    {"done", QT_TRANSLATE_NOOP("StatusDef", "Done")},
};

}  // namespace

std::optional<QString> builtInStatusName(const QString& id)
{
    for (const BuiltInStatus& status : builtInStatuses) {
        // Exact match: "Done" does not find "done".
        if (id == QLatin1String(status.id))
            return QCoreApplication::translate("StatusDef", status.englishName, "A sheet's status");
    }
    return std::nullopt;
}

const QList<StatusDef>& defaultStatuses()
{
    static const QList<StatusDef> statuses = [] {
        QList<StatusDef> list;
        for (const BuiltInStatus& status : builtInStatuses)
            list.append(StatusDef{QString::fromLatin1(status.id), std::nullopt});
        return list;
    }();
    return statuses;
}

QString StatusDef::displayName() const
{
    // An empty name counts as absent here, though toJson still writes it.
    if (name && !name->isEmpty())
        return *name;
    return builtInStatusName(id).value_or(id);
}

QJsonObject StatusDef::toJson() const
{
    QJsonObject object{{QStringLiteral("id"), id}};
    if (name)
        object.insert(QStringLiteral("name"), *name);
    return object;
}

StatusDef StatusDef::decode(const JsonReader& reader)
{
    return StatusDef{reader.string(QStringLiteral("id")), reader.optionalString(QStringLiteral("name"))};
}

size_t qHash(const StatusDef& status, size_t seed)
{
    // Hashing has_value() as well keeps an absent name apart from an empty one, which operator==
    // also tells apart.
    return qHashMulti(seed, status.id, status.name.has_value(), status.name.value_or(QString()));
}
