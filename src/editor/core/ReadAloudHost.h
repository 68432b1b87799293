#pragma once

#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class Speaker;
class TiptapBridge;

// The host's half of reading aloud. The page hands over the sentences to
// read (messages on the "twSpeech" channel); the host speaks them one after
// the other and tells the page which sentence it is at, and when the queue
// has run out, speech is not available, or the speech service did not
// answer in time. The speaker is asked for only when the writer first wants
// something spoken or a list of voices.
class ReadAloudHost : public QObject {
    Q_OBJECT
public:
    using SpeakerProvider = std::function<Speaker*()>;

    ReadAloudHost(TiptapBridge* bridge, SpeakerProvider provider, QObject* parent = nullptr);
    ~ReadAloudHost() override;

    // One message of the page's "twSpeech" channel.
    void receive(const QJsonValue& body);
    // The editor is going away: stops speaking for it.
    void stop();

    bool isSpeaking() const { return m_index >= 0; }

private:
    Speaker* speaker();
    void start(const QStringList& sentences, const QString& voice, double rate);
    void speakCurrent();
    void sentenceFinished(QObject* client);
    void endQueue(const char* pageMessage);
    void sendVoices();
    void tellPage(const QJsonObject& command);

    QPointer<TiptapBridge> m_bridge;
    SpeakerProvider m_provider;
    QPointer<Speaker> m_speaker;
    QStringList m_sentences;
    qsizetype m_index = -1;
    QString m_voice;
    double m_rate = 1.0;
    // The page asked for the voices before the speaker knew them.
    bool m_voicesWanted = false;
};
