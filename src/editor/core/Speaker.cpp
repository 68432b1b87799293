/*
 * Tracks whose text is being spoken and sees that a client's turn ends once. Each ending goes
 * through takeClient(), which stops the timer and clears m_client before any signal goes out, so a
 * second ending finds no client and stays silent.
 */
#include "Speaker.h"

#include <utility>

namespace {

// Long enough for a speech service started on demand to come up.
constexpr std::chrono::milliseconds defaultStartBound{5000};

}  // namespace

Speaker::Speaker(QObject* parent)
    : QObject(parent)
{
    m_startBound.setSingleShot(true);
    m_startBound.setInterval(defaultStartBound);
    connect(&m_startBound, &QTimer::timeout, this, &Speaker::startTookTooLong);
}

void Speaker::say(const QString& text, const QString& voice, double rate, QObject* client)
{
    if (m_client && m_client != client)
        emit interrupted(takeClient());
    m_client = client;
    // Runs before speak(), which may report the start at once; started afterwards, the timer would
    // keep running for a text already heard.
    m_startBound.start();
    speak(text, voice, rate);
}

void Speaker::pause(QObject* client)
{
    if (client && m_client == client)
        pauseSpeaking();
}

void Speaker::resume(QObject* client)
{
    if (client && m_client == client)
        resumeSpeaking();
}

void Speaker::stop(QObject* client)
{
    if (!client || m_client != client)
        return;
    takeClient();
    stopSpeaking();
}

void Speaker::setStartBound(std::chrono::milliseconds bound)
{
    m_startBound.setInterval(bound);
}

void Speaker::startedSpeaking()
{
    m_startBound.stop();
}

void Speaker::spokenToEnd()
{
    if (QObject* client = takeClient())
        emit finished(client);
}

void Speaker::failed()
{
    if (QObject* client = takeClient())
        emit interrupted(client);
}

void Speaker::cannotSpeak()
{
    if (QObject* client = takeClient())
        emit unavailable(client);
}

QObject* Speaker::takeClient()
{
    m_startBound.stop();
    return std::exchange(m_client, nullptr);
}

void Speaker::startTookTooLong()
{
    QObject* client = takeClient();
    // The client is already taken, so if giving up makes the speaker call failed(), no interrupted
    // signal precedes unanswered.
    giveUp();
    if (client)
        emit unanswered(client);
}
