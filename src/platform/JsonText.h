#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringView>
#include <QUuid>

#include <optional>

// The text forms shared by every JSON file Tarnwicket writes.
namespace JsonText {

// Pretty-printed UTF-8, one member per line, keys of every object sorted, "/"
// left unescaped. QJsonDocument already does all of this; callers go through
// here so the files keep one form should that ever need to change.
QByteArray encode(const QJsonObject& object);

// "2024-05-01T09:30:00Z": UTC, whole seconds, zone written as Z.
QString dateText(const QDateTime& date);
// An internet date-time (date, "T", time, optional fraction, "Z" or a numeric
// offset). The fraction is dropped: what is read carries whole seconds only,
// like what is written. Nothing for any other text or an impossible date.
std::optional<QDateTime> parseDate(QStringView text);

// The 36-character form with upper-case hexadecimal digits, no braces.
QString uuidText(const QUuid& id);
// Exactly 36 characters in groups of 8-4-4-4-12, either letter case.
std::optional<QUuid> parseUuid(QStringView text);

}  // namespace JsonText
