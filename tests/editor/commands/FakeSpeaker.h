#pragma once

#include "Speaker.h"

// Says nothing: keeps what it was asked to say, and comes to the end of a
// text only when the test says so.
class FakeSpeaker final : public Speaker {
public:
    QStringList voices() override { return voiceNames; }

    // The current text has been spoken to its end.
    void finishText() { spokenToEnd(); }
    void fail() { failed(); }

    QStringList voiceNames{QStringLiteral("Alex"), QStringLiteral("Kim")};
    QStringList said;
    QString lastVoice;
    double lastRate = 0;
    QStringList calls;  // pause, resume, stop

protected:
    void speak(const QString& text, const QString& voice, double rate) override
    {
        said.append(text);
        lastVoice = voice;
        lastRate = rate;
    }
    void pauseSpeaking() override { calls.append(QStringLiteral("pause")); }
    void resumeSpeaking() override { calls.append(QStringLiteral("resume")); }
    void stopSpeaking() override { calls.append(QStringLiteral("stop")); }
};
