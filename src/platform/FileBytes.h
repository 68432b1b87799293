#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace FileBytes {

// The most a document read whole may hold. Far above any real document,
// and low enough that a mistaken pick (a disk image, a video) is refused
// before it fills the memory.
inline constexpr qint64 documentLimit = qint64(512) << 20;  // 512 MiB

// Why a file gave no bytes.
enum class Failure {
    unreadable,         // it cannot be opened, or not read to its end
    notARegularFile,    // a folder, a device, a pipe or a socket
    tooLarge,           // it holds more than the limit
};

struct Loaded {
    std::optional<QByteArray> bytes;
    Failure failure = Failure::unreadable;  // meaningful without bytes only
};

// The whole content of a regular file of at most `limit` bytes. Anything
// else gives no bytes: a device or a pipe could give bytes for ever, or none
// and never end (it is opened without waiting, and refused once open), and a
// partly read file must never pass for the whole of it.
Loaded load(const QString& path, qint64 limit = documentLimit);
// The same for a file the caller has opened (and closes): read from where
// the descriptor stands.
Loaded load(int descriptor, qint64 limit = documentLimit);

// load() into a buffer the caller keeps from file to file, for readers of
// many files in a row: one open and, when the file is as large as it says,
// one read, and no new memory unless the file is larger than any before.
// False, with the buffer's content undefined, where load() gives no bytes.
bool loadInto(const QString& path, QByteArray& buffer, qint64 limit = documentLimit);
// The same for a file named in a folder the caller holds open (a descriptor
// of open() with O_DIRECTORY, O_PATH allowed): the system then looks up one
// name, not every folder of a path.
bool loadInto(int folder, QStringView name, QByteArray& buffer, qint64 limit = documentLimit);

// The bytes of load(), for callers that need no reason.
std::optional<QByteArray> read(const QString& path, qint64 limit = documentLimit);

// Makes the bytes the whole content of the file (created when missing,
// never written through a symbolic link), without a sync: for files whose
// folder is synced once as a whole. Returns the failure, naming the file and
// the system's reason, or empty.
QString write(const QString& path, QByteArrayView bytes);

}  // namespace FileBytes
