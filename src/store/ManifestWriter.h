#pragma once

#include "AtomicFile.h"
#include "ManifestCache.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QThreadPool>

#include <functional>

// Writes "project.json" and its copy ".tarnwicket/project.backup.json". The
// writes handed to it run on one thread of their own, one after the other in
// the order they were handed over, so the last one handed over is the one a
// project's folder keeps. Made and used on the main thread; the application
// waits for it before it ends.
class ManifestWriter final : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(const AtomicFile::Result&)>;

    static ManifestWriter& shared();
    // Waits for the writer's thread, if there is a writer; the done calls
    // still wait for the event loop.
    static void waitForWrites();
    // finish() on the writer, if there is one.
    static void finishIfMade();

    // Both files, on the calling thread; the result is the manifest's (a
    // failure is logged too). The copy is what recovery turns to when
    // "project.json" is damaged: it is written even when the manifest is
    // not, and its failure is only logged.
    static AtomicFile::Result writeFiles(const QString& folder, const QByteArray& bytes);

    // Writes on the writer's thread after everything handed over before; done
    // then runs on the main thread, unless the receiver (required) is gone
    // by then.
    void write(const QString& folder, const ManifestText& text, QObject* receiver, Done done);
    // Waits until everything handed over is written, then runs the done
    // calls that are waiting.
    void finish();
    // Whether a write handed over is underway or its done call still waits.
    bool isWriting() const;

private:
    ManifestWriter();
    ~ManifestWriter() override;

    QThreadPool m_thread;
    int m_underway = 0;
};
