#pragma once

#include "ZipReader.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The ZIP archive of a Word or OpenDocument file, read within what one
// document may unpack to: a few kilobytes made to unpack to gigabytes are
// refused before anything is unpacked, as too large to import.
namespace DocumentPackage {

// All entries together, pictures included.
inline constexpr qint64 budget = qint64(256) << 20;
// One XML part: its parser holds several times the part's size.
inline constexpr qint64 maximumPartSize = qint64(32) << 20;

enum class Failure { None, NotAPackage, TooLarge };

// What a reader of such a package gives: its content, or why there is none.
template <typename Content>
struct Read {
    std::optional<Content> content;
    Failure failure = Failure::None;
};

// The archive with its main XML part read, or why not: no archive, no such
// part or one that cannot be read (not a package), or past a limit.
struct Opened {
    std::optional<ZipReader> zip;
    QByteArray main;
    Failure failure = Failure::None;
};
Opened open(const QByteArray& bytes, const QString& mainPart);

struct Part {
    std::optional<QByteArray> bytes;  // nothing when missing or unreadable
    bool tooLarge = false;            // past maximumPartSize, and not unpacked
};
Part part(const ZipReader& zip, const QString& name);

}  // namespace DocumentPackage
