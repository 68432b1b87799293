#pragma once

#include "ProjectManifest.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// A small valid manifest and ways to bend it, for tables of decoding cases.
namespace ManifestTestSupport {

// items: [sheet, group [group [sheet]]], trash: [sheet], no optional keys.
QJsonObject minimalManifest();

// The object with the value at a dotted path ("items.1.children.0.type")
// replaced; an undefined value removes the key, and an index one past the
// end of an array appends.
QJsonObject edited(const QJsonObject& root, const QString& path, const QJsonValue& value);

std::optional<ProjectManifest> decode(const QJsonObject& object, QString* error = nullptr);

// Decodes, builds the project and writes it back: what a load and a save do.
QJsonObject roundTrip(const QJsonObject& object);

}  // namespace ManifestTestSupport
