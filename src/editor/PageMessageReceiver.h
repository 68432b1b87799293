#pragma once

#include <QObject>
#include <QPointer>

class TiptapBridge;

// Published on the editor page's web channel: receives every script message
// of the page. "tiptap" messages go to the bridge; "twConsole" lines are
// logged as "[Tiptap JS] ...". Anything else is ignored.
class PageMessageReceiver : public QObject {
    Q_OBJECT
public:
    explicit PageMessageReceiver(TiptapBridge* bridge, QObject* parent = nullptr);

    // Stops passing messages on (the editor is being taken down).
    void detach() { m_bridge = nullptr; m_detached = true; }

    // Called by the page: the channel name and the body as transport text.
    Q_INVOKABLE void post(const QString& channel, const QString& body);

private:
    QPointer<TiptapBridge> m_bridge;
    bool m_detached = false;
};
