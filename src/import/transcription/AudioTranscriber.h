#pragma once

#include "TranscriptionEngine.h"
#include "TranscriptionText.h"
#include "TranscriptionTypes.h"

#include <QObject>
#include <QThread>

#include <atomic>
#include <memory>
#include <optional>

// Turns one audio recording into the text of a new sheet, on this computer.
namespace AudioTranscriber {

// The recording's length in seconds; nothing when it cannot be read.
std::optional<double> duration(const QString& path);

// The engine's languages, sorted by display name.
QStringList supportedLocales(const TranscriptionEngine& engine);

// One transcription, started and ended on the main thread. The engine runs
// on a worker thread; progress, the segments, the error or the cancellation
// arrive on the thread that owns the job. After finished(), failed() or
// cancelled() nothing more is emitted.
class TranscriptionJob : public QObject {
    Q_OBJECT
public:
    explicit TranscriptionJob(std::shared_ptr<TranscriptionEngine> engine, QObject* parent = nullptr);
    // Stops the engine and waits for its thread.
    ~TranscriptionJob() override;

    // Refuses, with failed(), a file without a length or longer than two
    // hours before anything is recognised. Once per job.
    void start(const QString& path, const QString& locale);
    // Ends the job at once with cancelled(); the engine stops soon after.
    void cancel();

    bool isRunning() const { return m_state == State::Running; }

signals:
    // 0 to 0.99 from the engine, then exactly one 1.0 on success.
    void progress(double value);
    void finished(const QList<AudioTranscriber::Segment>& segments);
    void failed(const AudioTranscriber::TranscriptionError& error);
    void cancelled();

private:
    enum class State { Idle, Running, Done };

    void deliver(EngineResult result);
    void fail(const TranscriptionError& error);

    std::shared_ptr<TranscriptionEngine> m_engine;
    std::shared_ptr<std::atomic_bool> m_cancelled = std::make_shared<std::atomic_bool>(false);
    std::unique_ptr<QThread> m_thread;
    State m_state = State::Idle;
};

}  // namespace AudioTranscriber
