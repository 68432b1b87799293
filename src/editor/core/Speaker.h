#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <chrono>

// Speaks text aloud for one client at a time: saying something for another
// client cuts off the current one, which is told so. The real speaker is
// the desktop's speech synthesis; tests use a fake. Main thread only; no
// call waits on the speech service.
class Speaker : public QObject {
    Q_OBJECT
public:
    explicit Speaker(QObject* parent = nullptr);

    // The names of the voices that can speak; empty when speech is not
    // available, or while they are not known yet.
    virtual QStringList voices() = 0;
    // Whether the voices are known; a speaker that asks a service for them
    // learns them a moment after it is made, and says so with voicesKnown().
    virtual bool knowsVoices() const { return true; }

    // Speaks the text, cutting off whatever was being said. The rate is the
    // writer's (0.5 to 2, 1 normal); an empty or unknown voice is the default.
    void say(const QString& text, const QString& voice, double rate, QObject* client);
    // Each acts only while the client is the one being spoken for.
    void pause(QObject* client);
    void resume(QObject* client);
    void stop(QObject* client);

    // How long a text may take to start being spoken before the speaker
    // gives up on it (the speech service is not answering).
    void setStartBound(std::chrono::milliseconds bound);

signals:
    void voicesKnown();
    // The text said for the client came to its end.
    void finished(QObject* client);
    // The client's text was cut off for another client, or speech failed.
    void interrupted(QObject* client);
    // There is no voice to say the client's text with.
    void unavailable(QObject* client);
    // The client's text did not start within the bound.
    void unanswered(QObject* client);

protected:
    virtual void speak(const QString& text, const QString& voice, double rate) = 0;
    virtual void pauseSpeaking() = 0;
    virtual void resumeSpeaking() = 0;
    virtual void stopSpeaking() = 0;
    // The current text did not start in time; by default it is stopped.
    virtual void giveUp() { stopSpeaking(); }

    // The speaker calls these when the text started to be heard, came to its
    // end, could not be said, or cannot be said for want of a voice.
    void startedSpeaking();
    void spokenToEnd();
    void failed();
    void cannotSpeak();

private:
    QObject* takeClient();
    void startTookTooLong();

    QPointer<QObject> m_client;
    QTimer m_startBound;
};
