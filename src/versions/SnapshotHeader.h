#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// The comment lines at the top of a snapshot file:
//   <!--tw:words=<count>-->LF
//   <!--tw:name=<escaped name>-->LF   (only when the snapshot has a name)
// followed directly by the body.
struct SnapshotHeader {
    qint64 wordCount = 0;
    std::optional<QString> name;
};

// Line feed, carriage return, "%", "-", "<" and ">" become "%" and two
// upper-case hex digits; everything else stays. The result can hold neither
// a line break nor "-->", so no name can end its comment early.
QString escapeVersionName(QStringView name);
// Undoes the escaping: "%" and two hex digits (either case) become that byte,
// the bytes are read as UTF-8. Nothing for a stray "%" or bytes that are not
// UTF-8.
std::optional<QString> unescapeVersionName(QStringView escaped);

// The header text that precedes a body of `wordCount` words.
QString snapshotHeaderText(qint64 wordCount, const std::optional<QString>& name);

// The header of a file's first bytes (at most the first four lines count).
// A line that is not a "<!--tw:key=value-->" comment ends the header;
// unknown keys are skipped, a repeated key replaces the earlier value.
SnapshotHeader parseSnapshotHeader(QStringView text);
// Reads at most the first 4096 bytes of the file. An unreadable file has
// word count 0 and no name.
SnapshotHeader readSnapshotHeader(const QString& path);

// The text after any number of leading "<!--tw:…-->" comments, each with
// the one line feed that follows it.
QString dropSnapshotHeader(const QString& text);
