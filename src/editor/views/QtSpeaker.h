#pragma once

#include "Speaker.h"

#include <QPointer>

#include <atomic>
#include <memory>
#include <optional>

class QThread;
class SpeechEngineWorker;

// The desktop's speech synthesis (Qt's text to speech, through the speech
// dispatcher). Every call into the engine is made on a thread of its own, as
// the service may take long to answer, or never answer: the main thread only
// posts to it. An engine that does not start a text in time is left to end
// on its own, and the next text opens a fresh one once it has; until then a
// text goes unanswered, so that a service that stopped answering holds one
// engine, not one for every start. The engine is started
// when this object is made, so make it only when something is to be spoken.
class QtSpeaker final : public Speaker {
    Q_OBJECT
public:
    explicit QtSpeaker(QObject* parent = nullptr);
    ~QtSpeaker() override;

    QStringList voices() override { return m_voices.value_or(QStringList()); }
    bool knowsVoices() const override { return m_voices.has_value(); }

    // The engine's rate (-1...1, 0 normal) for the writer's rate (0.5...2,
    // 1 normal): each doubling of speed is one step of the engine's scale.
    static double engineRate(double rate);

protected:
    void speak(const QString& text, const QString& voice, double rate) override;
    void pauseSpeaking() override;
    void resumeSpeaking() override;
    void stopSpeaking() override;
    void giveUp() override;

private:
    void open();
    void retire();
    void opened(const QStringList& voices);
    void stateChanged(quint64 text, int state);
    // Runs the call on the engine's thread, unless a later text came first.
    template <typename Call>
    void post(Call call);

    QThread* m_thread = nullptr;
    // The thread of the engine given up on last, while the service still
    // holds it; no other engine opens meanwhile.
    QPointer<QThread> m_retired;
    SpeechEngineWorker* m_worker = nullptr;
    // The text the engine's thread is to act on; calls for any other are dropped.
    std::shared_ptr<std::atomic<quint64>> m_wanted;
    quint64 m_text = 0;
    std::optional<QStringList> m_voices;
    // The current text has been heard; its return to Ready means it was
    // spoken to the end.
    bool m_started = false;
};
