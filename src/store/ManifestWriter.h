#pragma once

#include "AtomicFile.h"
#include "ManifestCache.h"

#include <QObject>
#include <QString>

#include <functional>

// Writes "project.json" and its copy ".tarnwicket/project.backup.json", on
// the calling thread or in order on the store's writer thread.
namespace ManifestWriter {

using Done = std::function<void(const AtomicFile::Result&)>;

// Both files, on the calling thread; the result is the manifest's (a
// failure is logged too). The copy is what recovery turns to when
// "project.json" is damaged: it is written even when the manifest is not,
// and its failure is only logged.
AtomicFile::Result writeFiles(const QString& folder, const QByteArray& bytes);

// Writes on the writer's thread after everything handed over before; done
// then runs on the main thread, unless the receiver (required) is gone by
// then.
void write(const QString& folder, const ManifestText& text, QObject* receiver, Done done);

}  // namespace ManifestWriter
