#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QMap>
#include <QString>

#include <optional>

// The library's tag colours as stored in ".tarnwicket/tags.json" of the
// root: {"colors": {tag: colour key}, "formatVersion": 1}.
namespace TagLibrary {

QByteArray encode(const QMap<QString, QString>& colors);
// Nothing unless both keys are there with the right types.
std::optional<QMap<QString, QString>> decode(QByteArrayView bytes);

}  // namespace TagLibrary
