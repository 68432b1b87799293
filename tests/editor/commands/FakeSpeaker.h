#pragma once

#include "Speaker.h"

// Says nothing: keeps what it was asked to say, starts it at once (unless
// told not to), and comes to the end of a text only when the test says so.
class FakeSpeaker final : public Speaker {
public:
    QStringList voices() override { return voiceNames; }
    bool knowsVoices() const override { return knows; }

    // The voices, asked for when it was made, are known now.
    void learnVoices()
    {
        knows = true;
        emit voicesKnown();
    }

    // The current text has been spoken to its end.
    void finishText() { spokenToEnd(); }
    void fail() { failed(); }
    void findNoVoice() { cannotSpeak(); }

    QStringList voiceNames{QStringLiteral("Alex"), QStringLiteral("Kim")};
    QStringList said;
    QString lastVoice;
    double lastRate = 0;
    QStringList calls;  // pause, resume, stop
    bool knows = true;
    // Whether a text starts to be heard as soon as it is said.
    bool startsAtOnce = true;

protected:
    void speak(const QString& text, const QString& voice, double rate) override
    {
        said.append(text);
        lastVoice = voice;
        lastRate = rate;
        if (startsAtOnce)
            startedSpeaking();
    }
    void pauseSpeaking() override { calls.append(QStringLiteral("pause")); }
    void resumeSpeaking() override { calls.append(QStringLiteral("resume")); }
    void stopSpeaking() override { calls.append(QStringLiteral("stop")); }
};
