#include "Speaker.h"

#include <utility>

void Speaker::say(const QString& text, const QString& voice, double rate, QObject* client)
{
    if (m_client && m_client != client)
        emit interrupted(std::exchange(m_client, nullptr));
    m_client = client;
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
    m_client = nullptr;
    stopSpeaking();
}

void Speaker::spokenToEnd()
{
    if (QObject* client = std::exchange(m_client, nullptr))
        emit finished(client);
}

void Speaker::failed()
{
    if (QObject* client = std::exchange(m_client, nullptr))
        emit interrupted(client);
}
