#pragma once

#include "Speaker.h"

class QTextToSpeech;

// The desktop's speech synthesis (Qt's text to speech, through the speech
// dispatcher). The engine is started when this object is made, so make it
// only when something is to be spoken.
class QtSpeaker final : public Speaker {
    Q_OBJECT
public:
    explicit QtSpeaker(QObject* parent = nullptr);

    QStringList voices() override;

    // The engine's rate (-1...1, 0 normal) for the writer's rate (0.5...2,
    // 1 normal): each doubling of speed is one step of the engine's scale.
    static double engineRate(double rate);

protected:
    void speak(const QString& text, const QString& voice, double rate) override;
    void pauseSpeaking() override;
    void resumeSpeaking() override;
    void stopSpeaking() override;

private:
    void stateChanged(int state);

    QTextToSpeech* m_engine;
    // The current text was handed to the engine and has started; its return
    // to Ready then means it was spoken to the end.
    bool m_speaking = false;
    bool m_started = false;
};
