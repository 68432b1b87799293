#pragma once

#include "Snapshot.h"

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <optional>

// A snapshot file is named "<timestamp>--<kind>.html", the timestamp in UTC
// as "yyyyMMdd'T'HHmmss'Z'" (16 characters, e.g. 20250314T091500Z). The name
// alone tells when and what, so listings and the automatic-snapshot rule
// never need to open a file.
struct SnapshotFileName {
    QString timestampText;  // the first part of the base name as written
    QDateTime timestamp;    // UTC, whole seconds
    Snapshot::Kind kind = Snapshot::Kind::manual;
};

// The instant in UTC with its fraction of a second dropped.
QString formatSnapshotTimestamp(const QDateTime& instant);
// The UTC instant of an exact 16-character timestamp text, else nothing.
std::optional<QDateTime> parseSnapshotTimestamp(QStringView text);

// The base name (last path component without its extension) split at "--":
// exactly two parts, the first a timestamp text. A second part that names no
// kind (lower case, empty, anything else) reads as Manual. Reads no file.
std::optional<SnapshotFileName> parseSnapshotFileName(const QString& path);

// "<timestampText>--<kind>.html".
QString snapshotFileName(const QString& timestampText, Snapshot::Kind kind);
