/*
 * Spells each key once as a shared QString constant. The quick reader's tables hold pointers to
 * these constants, in a sorted order of their own, and turn them into Latin-1 bytes on first use,
 * so a key must stay ASCII. The node text writer spells the same names as literals, so a node key
 * changed here must be changed there too.
 */
#pragma once

#include <QString>

// The keys of "project.json", shared by the manifest and its nodes.
namespace ManifestKeys {

inline const QString formatVersion = QStringLiteral("formatVersion");
inline const QString id = QStringLiteral("id");
inline const QString title = QStringLiteral("title");
inline const QString description = QStringLiteral("description");
inline const QString icon = QStringLiteral("icon");
inline const QString color = QStringLiteral("color");
inline const QString isReadOnlyGuide = QStringLiteral("isReadOnlyGuide");
inline const QString isArchived = QStringLiteral("isArchived");
inline const QString wordCountGoal = QStringLiteral("wordCountGoal");
inline const QString deadline = QStringLiteral("deadline");
inline const QString statuses = QStringLiteral("statuses");
inline const QString manuscript = QStringLiteral("manuscript");
inline const QString writingDays = QStringLiteral("writingDays");
inline const QString created = QStringLiteral("created");
inline const QString modified = QStringLiteral("modified");
inline const QString items = QStringLiteral("items");
inline const QString trash = QStringLiteral("trash");

// The quick reader meets the keys from here on in nodes only; a node also uses id, title, created
// and modified from above.
inline const QString type = QStringLiteral("type");
inline const QString synopsis = QStringLiteral("synopsis");
inline const QString status = QStringLiteral("status");
inline const QString file = QStringLiteral("file");
inline const QString wordCount = QStringLiteral("wordCount");
inline const QString isFavorite = QStringLiteral("isFavorite");
inline const QString isReference = QStringLiteral("isReference");
inline const QString tags = QStringLiteral("tags");
inline const QString isExpanded = QStringLiteral("isExpanded");
inline const QString children = QStringLiteral("children");

}  // namespace ManifestKeys
