/*
 * Speaks texts through an engine that lives on a thread of its own, with a worker object in
 * between. The main thread numbers each text, stores the number in an atomic shared with the
 * worker and queues calls that carry it; such a call runs only if its number is still the wanted
 * one. State changes come back as queued signals with the number of the text last said, and are
 * ignored unless that is the current one. Giving up zeroes the atomic and lets go of worker and
 * thread together, so that a later text can open a new pair.
 */
#include "QtSpeaker.h"

#include "Log.h"

#include <QTextToSpeech>
#include <QThread>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

// The engine and everything said to it, on the engine's thread.
class SpeechEngineWorker final : public QObject {
    Q_OBJECT
public:
    explicit SpeechEngineWorker(std::shared_ptr<std::atomic<quint64>> wanted)
        : m_wanted(std::move(wanted))
    {
    }

    bool wanted(quint64 text) const { return m_wanted->load() == text; }

    void open()
    {
        // Made here and not in the constructor, which runs on the main thread: the engine must
        // belong to the speech thread.
        m_engine = new QTextToSpeech(this);
        connect(m_engine, &QTextToSpeech::stateChanged, this, [this](QTextToSpeech::State state) {
            emit stateChanged(m_text, state);
        });
        QStringList names;
        if (m_engine->state() != QTextToSpeech::Error) {
            for (const QVoice& voice : m_engine->availableVoices())
                names.append(voice.name());
        }
        emit opened(names);
    }

    void say(quint64 text, const QString& words, const QString& voice, double rate)
    {
        // Set before the engine is touched, so that the states it reports for these words carry
        // their number.
        m_text = text;
        for (const QVoice& candidate : m_engine->availableVoices()) {
            if (candidate.name() == voice) {
                m_engine->setVoice(candidate);
                break;
            }
        }
        m_engine->setRate(QtSpeaker::engineRate(rate));
        m_engine->say(words);
    }

    QTextToSpeech& engine() { return *m_engine; }

signals:
    void opened(const QStringList& voices);
    void stateChanged(quint64 text, int state);

private:
    std::shared_ptr<std::atomic<quint64>> m_wanted;
    QTextToSpeech* m_engine = nullptr;
    quint64 m_text = 0;
};

QtSpeaker::QtSpeaker(QObject* parent)
    : Speaker(parent)
{
    open();
}

QtSpeaker::~QtSpeaker()
{
    retire();
}

double QtSpeaker::engineRate(double rate)
{
    // Written as a negation so that NaN ends here too, as well as zero and negative rates.
    if (!(rate > 0))
        return 0;
    // A rate of 2 gives 1, 1 gives 0 and 0.5 gives -1; a rate of 4 would give 2 and is clamped to
    // 1.
    return std::clamp(std::log2(rate), -1.0, 1.0);
}

void QtSpeaker::open()
{
    // Each engine gets its own atomic, so the zero stored for a retired one stays in force for
    // calls still queued there.
    m_wanted = std::make_shared<std::atomic<quint64>>(m_text);
    m_thread = new QThread;
    m_thread->setObjectName(u"speech"_s);
    m_worker = new SpeechEngineWorker(m_wanted);
    m_worker->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
    connect(m_worker, &SpeechEngineWorker::opened, this, &QtSpeaker::opened);
    connect(m_worker, &SpeechEngineWorker::stateChanged, this, &QtSpeaker::stateChanged);
    m_thread->start();
    QMetaObject::invokeMethod(m_worker, &SpeechEngineWorker::open, Qt::QueuedConnection);
}

void QtSpeaker::retire()
{
    if (!m_worker)
        return;
    // Nothing still waiting on that thread is said any more, and nothing it
    // reports is heard; it ends once the service lets go of it.
    m_wanted->store(0);
    disconnect(m_worker, nullptr, this, nullptr);
    // Deleted on the speech thread, and the engine with it as its child.
    m_worker->deleteLater();
    m_thread->quit();
    m_retired = m_thread;
    m_worker = nullptr;
    m_thread = nullptr;
}

template <typename Call>
void QtSpeaker::post(Call call)
{
    if (!m_worker)
        return;
    QMetaObject::invokeMethod(
        m_worker,
        [worker = m_worker, text = m_text, call] {
            if (worker->wanted(text))
                call(*worker);
        },
        Qt::QueuedConnection);
}

void QtSpeaker::opened(const QStringList& voices)
{
    m_voices = voices;
    emit voicesKnown();
    if (voices.isEmpty())
        cannotSpeak();
}

void QtSpeaker::speak(const QString& text, const QString& voice, double rate)
{
    if (!m_worker) {
        // The service still holds the last engine: the text is left to go
        // unanswered at the start bound. A thread that has ended but whose
        // object is not yet deleted holds nothing.
        if (m_retired && !m_retired->isFinished())
            return;
        open();
    }
    m_wanted->store(++m_text);
    m_started = false;
    post([text = m_text, words = text, voice, rate](SpeechEngineWorker& worker) {
        worker.say(text, words, voice, rate);
    });
}

void QtSpeaker::pauseSpeaking()
{
    post([](SpeechEngineWorker& worker) { worker.engine().pause(); });
}

void QtSpeaker::resumeSpeaking()
{
    post([](SpeechEngineWorker& worker) { worker.engine().resume(); });
}

void QtSpeaker::stopSpeaking()
{
    // The call takes the number before it is raised below, and the atomic keeps that number. With
    // text 5, the stop runs as 5, while reports of 5 no longer match 6.
    post([](SpeechEngineWorker& worker) { worker.engine().stop(); });
    // Whatever the engine still reports of this text is not heard.
    ++m_text;
}

void QtSpeaker::giveUp()
{
    Log::warning(Log::Tiptap, "the speech service did not start speaking in time"_L1);
    retire();
}

void QtSpeaker::stateChanged(quint64 text, int state)
{
    if (text != m_text)
        return;
    switch (state) {
    case QTextToSpeech::Speaking:
        m_started = true;
        startedSpeaking();
        break;
    case QTextToSpeech::Ready:
        // A Ready that comes before this text was heard speaking does not count as its end.
        if (m_started)
            spokenToEnd();
        break;
    case QTextToSpeech::Error:
        Log::warning(Log::Tiptap, "speech failed"_L1);
        failed();
        break;
    default: break;
    }
}

#include "QtSpeaker.moc"
