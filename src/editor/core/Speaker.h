#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

// Speaks text aloud for one client at a time: saying something for another
// client cuts off the current one, which is told so. The real speaker is
// the desktop's speech synthesis; tests use a fake. Main thread only.
class Speaker : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The names of the voices that can speak; empty when speech is not available.
    virtual QStringList voices() = 0;

    // Speaks the text, cutting off whatever was being said. The rate is the
    // writer's (0.5 to 2, 1 normal); an empty or unknown voice is the default.
    void say(const QString& text, const QString& voice, double rate, QObject* client);
    // Each acts only while the client is the one being spoken for.
    void pause(QObject* client);
    void resume(QObject* client);
    void stop(QObject* client);

signals:
    // The text said for the client came to its end.
    void finished(QObject* client);
    // The client's text was cut off for another client, or speech failed.
    void interrupted(QObject* client);

protected:
    virtual void speak(const QString& text, const QString& voice, double rate) = 0;
    virtual void pauseSpeaking() = 0;
    virtual void resumeSpeaking() = 0;
    virtual void stopSpeaking() = 0;

    // The speaker calls these when the text came to its end, or could not be said.
    void spokenToEnd();
    void failed();

private:
    QPointer<QObject> m_client;
};
