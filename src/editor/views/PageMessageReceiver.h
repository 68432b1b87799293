#pragma once

#include <QJsonValue>
#include <QObject>
#include <QPointer>

class ReadAloudHost;
class TiptapBridge;

// Published on the editor page's web channel: receives every script message
// of the page. "tiptap" messages go to the bridge; "twConsole" lines are
// logged as "[Tiptap JS] ..."; "twSpeech" messages go to the read-aloud host.
// Anything else is ignored.
class PageMessageReceiver : public QObject {
    Q_OBJECT
public:
    PageMessageReceiver(TiptapBridge* bridge, ReadAloudHost* readAloud, QObject* parent = nullptr);

    // Stops passing messages on (the editor is being taken down).
    void detach()
    {
        m_bridge = nullptr;
        m_readAloud = nullptr;
        m_detached = true;
    }

    void setReadAloudHost(ReadAloudHost* readAloud) { m_readAloud = readAloud; }

    // Called by the page: the channel name and the body, read once by the
    // web channel from the page's message.
    Q_INVOKABLE void post(const QString& channel, const QJsonValue& body);

private:
    QPointer<TiptapBridge> m_bridge;
    QPointer<ReadAloudHost> m_readAloud;
    bool m_detached = false;
};
