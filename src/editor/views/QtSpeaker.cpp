#include "QtSpeaker.h"

#include "Log.h"

#include <QTextToSpeech>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

QtSpeaker::QtSpeaker(QObject* parent)
    : Speaker(parent)
    , m_engine(new QTextToSpeech(this))
{
    connect(m_engine, &QTextToSpeech::stateChanged, this, [this](QTextToSpeech::State state) { stateChanged(state); });
}

QStringList QtSpeaker::voices()
{
    QStringList names;
    if (m_engine->state() == QTextToSpeech::Error)
        return names;
    for (const QVoice& voice : m_engine->availableVoices())
        names.append(voice.name());
    return names;
}

double QtSpeaker::engineRate(double rate)
{
    if (!(rate > 0))
        return 0;
    return std::clamp(std::log2(rate), -1.0, 1.0);
}

void QtSpeaker::speak(const QString& text, const QString& voice, double rate)
{
    for (const QVoice& candidate : m_engine->availableVoices()) {
        if (candidate.name() == voice) {
            m_engine->setVoice(candidate);
            break;
        }
    }
    m_engine->setRate(engineRate(rate));
    m_speaking = true;
    m_started = false;
    m_engine->say(text);
}

void QtSpeaker::pauseSpeaking()
{
    m_engine->pause();
}

void QtSpeaker::resumeSpeaking()
{
    m_engine->resume();
}

void QtSpeaker::stopSpeaking()
{
    m_speaking = false;
    m_engine->stop();
}

void QtSpeaker::stateChanged(int state)
{
    if (!m_speaking)
        return;
    switch (state) {
    case QTextToSpeech::Speaking: m_started = true; break;
    case QTextToSpeech::Ready:
        if (m_started) {
            m_speaking = false;
            spokenToEnd();
        }
        break;
    case QTextToSpeech::Error:
        Log::warning(Log::Tiptap, "speech failed"_L1);
        m_speaking = false;
        failed();
        break;
    default: break;
    }
}
