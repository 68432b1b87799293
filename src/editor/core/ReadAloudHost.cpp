/*
 * Keeps a queue of sentences and has one of them at a time with the speaker. A message from the
 * page starts the queue through start(), and each finished signal moves m_index on and speaks
 * again until the queue runs out. An m_index of -1 means nothing is being read, and the signal
 * handlers check it before they act. The speaker's signals name their client, so this host acts on
 * those that carry itself and ignores the others.
 */
#include "ReadAloudHost.h"

#include "Speaker.h"
#include "TiptapBridge.h"
#include "TiptapMessageFields.h"

#include <QJsonArray>
#include <QJsonObject>

#include <utility>

using namespace Qt::StringLiterals;
namespace Fields = TiptapMessageFields;

namespace {

// The writer's rate is kept in 0.5...2; anything else reads as normal speed.
double usableRate(const QJsonObject& message, double fallback)
{
    // A rate out of range is not clamped: 3 becomes 1, not 2. The fallback counts just when the
    // field gives no number, so "settings" without a rate keeps the current one.
    const double rate = Fields::number(message, "rate"_L1).value_or(fallback);
    return rate >= 0.5 && rate <= 2.0 ? rate : 1.0;
}

}  // namespace

ReadAloudHost::ReadAloudHost(TiptapBridge* bridge, SpeakerProvider provider, QObject* parent)
    : QObject(parent)
    , m_bridge(bridge)
    , m_provider(std::move(provider))
{
}

ReadAloudHost::~ReadAloudHost()
{
    stop();
}

Speaker* ReadAloudHost::speaker()
{
    // A null from the provider is not remembered, so the next call asks again. The same happens
    // after the speaker was destroyed, and the new one is then connected afresh.
    if (!m_speaker && m_provider) {
        m_speaker = m_provider();
        if (m_speaker) {
            connect(m_speaker, &Speaker::finished, this, &ReadAloudHost::sentenceFinished);
            const auto ends = [this](const char* pageMessage) {
                return [this, pageMessage](QObject* client) {
                    if (client == this && isSpeaking())
                        endQueue(pageMessage);
                };
            };
            connect(m_speaker, &Speaker::interrupted, this, ends("readAloudFinished"));
            connect(m_speaker, &Speaker::unavailable, this, ends("readAloudUnavailable"));
            connect(m_speaker, &Speaker::unanswered, this, ends("readAloudUnanswered"));
            connect(m_speaker, &Speaker::voicesKnown, this, [this] {
                if (std::exchange(m_voicesWanted, false))
                    sendVoices();
            });
        }
    }
    return m_speaker;
}

void ReadAloudHost::receive(const QJsonValue& body)
{
    if (!body.isObject())
        return;
    const QJsonObject message = body.toObject();
    const QString type = Fields::string(message, "type"_L1).value_or(QString());
    if (type == "speak"_L1) {
        QStringList sentences;
        for (const QJsonValue& sentence : message.value("sentences"_L1).toArray()) {
            if (sentence.isString() && !sentence.toString().trimmed().isEmpty())
                sentences.append(sentence.toString());
        }
        start(sentences, Fields::string(message, "voiceName"_L1).value_or(QString()), usableRate(message, 1.0));
    } else if (type == "seek"_L1) {
        // A missing index reads as -1 and fails the range check, leaving the current sentence
        // running.
        const qint64 index = Fields::integer(message, "index"_L1).value_or(-1);
        if (isSpeaking() && index >= 0 && index < m_sentences.size()) {
            m_index = index;
            speakCurrent();
        }
    } else if (type == "pause"_L1) {
        if (isSpeaking() && m_speaker)
            m_speaker->pause(this);
    } else if (type == "resume"_L1) {
        if (isSpeaking() && m_speaker)
            m_speaker->resume(this);
    } else if (type == "stop"_L1) {
        stop();
    } else if (type == "settings"_L1) {
        // Takes effect from the next sentence on.
        m_voice = Fields::string(message, "voiceName"_L1).value_or(m_voice);
        m_rate = usableRate(message, m_rate);
    } else if (type == "voices"_L1) {
        sendVoices();
    }
}

void ReadAloudHost::start(const QStringList& sentences, const QString& voice, double rate)
{
    // The old queue ends without a message to the page, which then hears of the new one alone.
    stop();
    Speaker* current = speaker();
    // Voices still being asked for are looked for by the speaker itself.
    if (!current || (current->knowsVoices() && current->voices().isEmpty())) {
        tellPage({{"type"_L1, "readAloudUnavailable"_L1}});
        return;
    }
    if (sentences.isEmpty()) {
        tellPage({{"type"_L1, "readAloudFinished"_L1}});
        return;
    }
    m_sentences = sentences;
    m_voice = voice;
    m_rate = rate;
    m_index = 0;
    speakCurrent();
}

void ReadAloudHost::speakCurrent()
{
    tellPage({{"type"_L1, "readAloudProgress"_L1}, {"index"_L1, m_index}});
    m_speaker->say(m_sentences.at(m_index), m_voice, m_rate, this);
}

void ReadAloudHost::sentenceFinished(QObject* client)
{
    // A signal can concern another client of the same speaker, or come when the queue has already
    // been dropped.
    if (client != this || !isSpeaking())
        return;
    // With three sentences the index goes from 0 to 1 to 2; at 3 the queue is over.
    if (++m_index < m_sentences.size())
        speakCurrent();
    else
        endQueue("readAloudFinished");
}

void ReadAloudHost::endQueue(const char* pageMessage)
{
    // The queue is emptied before the page is told, so isSpeaking() is already false if the
    // message leads to a new call here.
    m_sentences.clear();
    m_index = -1;
    tellPage({{"type"_L1, QLatin1String(pageMessage)}});
}

void ReadAloudHost::stop()
{
    if (!isSpeaking())
        return;
    m_sentences.clear();
    m_index = -1;
    if (m_speaker)
        m_speaker->stop(this);
}

void ReadAloudHost::sendVoices()
{
    QJsonArray names;
    if (Speaker* current = speaker()) {
        if (!current->knowsVoices()) {
            // However many requests come before the voices are known, one list answers them,
            // because the voicesKnown handler resets the flag as it reads it. Without any speaker
            // the page gets an empty list at once.
            m_voicesWanted = true;  // sent once known
            return;
        }
        for (const QString& voice : current->voices())
            names.append(voice);
    }
    tellPage({{"type"_L1, "readAloudVoices"_L1}, {"voices"_L1, names}});
}

void ReadAloudHost::tellPage(const QJsonObject& command)
{
    if (m_bridge)
        m_bridge->send(command);
}
