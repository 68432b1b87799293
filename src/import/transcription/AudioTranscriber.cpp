/*
 * Runs one transcription per job. start() checks the recording's length on the calling thread,
 * then runs the engine on a worker thread, whose progress and result come back as queued calls on
 * the job's thread. m_state is read and changed only in code that runs there, so it needs no lock;
 * the atomic m_cancelled is what tells the engine to stop. A result that arrives after cancel()
 * finds the state already Done and is dropped.
 */
#include "AudioTranscriber.h"

#include "AudioDecoder.h"
#include "TranscriptionLocales.h"

namespace AudioTranscriber {

std::optional<double> duration(const QString& path)
{
    return AudioDecoder::duration(path);
}

QStringList supportedLocales(const TranscriptionEngine& engine)
{
    return sortedByDisplayName(engine.supportedLocales());
}

TranscriptionJob::TranscriptionJob(std::shared_ptr<TranscriptionEngine> engine, QObject* parent)
    : QObject(parent), m_engine(std::move(engine))
{
    // Queued connections can copy signal arguments only of registered types.
    qRegisterMetaType<AudioTranscriber::TranscriptionError>();
    qRegisterMetaType<QList<AudioTranscriber::Segment>>();
}

TranscriptionJob::~TranscriptionJob()
{
    *m_cancelled = true;
    // The worker uses this object to post its calls, so it must end before the members go. There
    // is no thread if start() was never called or refused the file.
    if (m_thread)
        m_thread->wait();
}

void TranscriptionJob::start(const QString& path, const QString& locale)
{
    if (m_state != State::Idle)
        return;
    m_state = State::Running;
    const std::optional<double> length = duration(path);
    if (!length) {
        fail(TranscriptionError::of(TranscriptionError::Kind::UnreadableAudio));
        return;
    }
    if (*length > maximumDuration) {
        fail(TranscriptionError::tooLong());
        return;
    }
    const double total = *length;
    const std::shared_ptr<TranscriptionEngine> engine = m_engine;
    const std::shared_ptr<std::atomic_bool> stop = m_cancelled;
    // The worker reaches this object only through queued calls, which Qt
    // drops once the object is gone.
    m_thread.reset(QThread::create([this, engine, stop, path, locale, total] {
        const auto report = [this, stop](double value) {
            if (*stop)
                return;
            QMetaObject::invokeMethod(this, [this, value] {
                // Checked again on the job's thread, since cancel() may have run while the call
                // was queued.
                if (m_state == State::Running)
                    emit progress(value);
            }, Qt::QueuedConnection);
        };
        EngineResult result = engine->transcribe(path, locale, total, report, *stop);
        QMetaObject::invokeMethod(this, [this, result = std::move(result)]() mutable { deliver(std::move(result)); },
                                  Qt::QueuedConnection);
    }));
    m_thread->start();
}

void TranscriptionJob::cancel()
{
    if (m_state != State::Running)
        return;
    *m_cancelled = true;
    // Set at once, without waiting for the engine, so that progress and results still queued are
    // ignored.
    m_state = State::Done;
    // Queued, so that the signal does not arrive inside the caller's own call to cancel().
    QMetaObject::invokeMethod(this, [this] { emit cancelled(); }, Qt::QueuedConnection);
}

void TranscriptionJob::deliver(EngineResult result)
{
    if (m_state != State::Running)
        return;
    if (std::holds_alternative<Cancelled>(result)) {
        m_state = State::Done;
        emit cancelled();
        return;
    }
    if (const TranscriptionError* error = std::get_if<TranscriptionError>(&result)) {
        m_state = State::Done;
        emit failed(*error);
        return;
    }
    const QList<Segment> segments = std::get<QList<Segment>>(std::move(result));
    if (!holdsSpeech(segments)) {
        m_state = State::Done;
        emit failed(TranscriptionError::of(TranscriptionError::Kind::NoSpeech));
        return;
    }
    // Set before the signals, so that a slot already sees isRunning() as false. The 1.0 is emitted
    // directly, as the engine's reports pass only while the job is running.
    m_state = State::Done;
    emit progress(1.0);
    emit finished(segments);
}

// The job still counts as running until the queued call is made.
void TranscriptionJob::fail(const TranscriptionError& error)
{
    // Later, so that a caller that connects after start() still hears it.
    QMetaObject::invokeMethod(this, [this, error] {
        m_state = State::Done;
        emit failed(error);
    }, Qt::QueuedConnection);
}

}  // namespace AudioTranscriber
