#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <functional>

// Many files at once (an imported or restored project): one sync per file
// would take minutes for thousands of files. The files go into a new hidden
// folder beside the destination (named by TemporaryWork::stagingPath) without
// a sync each, the file system is synced once, and the folder is renamed
// into place. The destination is then either whole or absent; a process cut
// off meanwhile leaves the staging folder for the next start to remove. Runs on any thread; touches nothing but the disk.
// A few threads write at once: creating a file costs the file system far
// more than the bytes in it, and that cost spreads over cores.
namespace StagedFolder {

struct File {
    QString relativePath;  // "/"-separated, below the destination; distinct for every file
    QByteArray bytes;
    // When set, makes the bytes instead, on whichever writing thread takes
    // the file, so that making them runs in parallel too.
    std::function<QByteArray()> make = {};
};

struct Failure {
    qsizetype index = 0;  // of the file in the list given
    QString error;
};

struct Result {
    QString error;           // why the folder as a whole was not made
    QList<Failure> failures;  // files that could not be written
    bool stopped = false;

    bool ok() const { return error.isEmpty() && failures.isEmpty() && !stopped; }
};

// Creates `destination` (which must not exist yet) holding the files. On
// any failure, or when `stop` is set before the folder is put in place,
// nothing is left behind. `progress` is called on the calling thread with
// the number of files written so far. Failures are listed in the order of
// the files.
Result write(const QString& destination, const QList<File>& files,
             const std::function<void(qsizetype)>& progress = {}, const std::atomic<bool>* stop = nullptr);

// Removes a folder that write() put in place and that is no longer wanted
// (the work was stopped too late). It is first moved aside under a staging
// name, so that a removal cut short leaves nothing in the library, only what
// the next start removes. Returns the first error, or empty.
QString takeBack(const QString& destination);

// For tests: called on the writing thread once every file is on disk, just
// before the folder is put in place. Set only while no write runs.
void setBeforePlacingForTesting(std::function<void()> hook);

}  // namespace StagedFolder
