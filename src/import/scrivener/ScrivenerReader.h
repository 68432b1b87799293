#pragma once

#include "ScrivenerProject.h"

#include <QByteArrayView>
#include <QString>

#include <atomic>
#include <optional>

// Opens what the writer chose as a Scrivener project: a ".scriv" folder, a
// ".scrivx" binder file inside one, or a ZIP archive holding a project (a
// backup, say). The project on disk is only read; a zipped one is unpacked
// into a private temporary folder first. Runs on whatever thread calls it.
namespace ScrivenerReader {

// Why a project could not be opened, as the writer is told.
enum class ReadError { notAProject, scrivener1Mac, unreadableBinder, unreadableZip, binderTooDeep };

// The domain of the product's web site, which offers the free converter; a
// build setting, empty when the build names none.
QString productSite();

// The message for the writer. With no site, the sentence that points to the
// converter is left out.
QString message(ReadError error, const QString& site = productSite());

struct Options {
    // The most a ZIP archive may unpack to, in bytes; beyond it the archive
    // is refused as unreadable.
    qint64 unpackLimit = qint64(16) * 1024 * 1024 * 1024;
    // Set from another thread to stop at the next entry or step.
    const std::atomic<bool>* stop = nullptr;
};

struct ReadResult {
    std::optional<ScrivenerProject> project;
    std::optional<ReadError> error;
    QString fileSystemError;  // the file system's own description, when that is why
    bool stopped = false;

    bool ok() const { return project.has_value(); }
    // What the writer is shown; empty on success or when stopped.
    QString message() const;
};

// Never throws. On success from a ZIP archive the project's temporaryFolder
// holds the unpacked files and the caller removes it; after any failure no
// temporary folder is left behind.
ReadResult read(const QString& path, const Options& options = {});

// One ".scrivx" binder text for the project folder; nothing when the bytes
// are not a Scrivener binder. Tests whether "Files/Data" and "Files/Docs"
// exist below the folder and reads nothing else.
std::optional<ScrivenerProject> parseBinder(QByteArrayView bytes, const QString& projectFolder);

}  // namespace ScrivenerReader
