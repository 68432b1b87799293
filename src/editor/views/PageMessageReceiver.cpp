/*
 * Routes each script message by its channel name; the targets sit in guarded pointers, so a
 * message whose target is gone is dropped.
 */
#include "PageMessageReceiver.h"

#include "Log.h"
#include "ReadAloudHost.h"
#include "ScriptMessageBody.h"
#include "TiptapBridge.h"

using namespace Qt::StringLiterals;

PageMessageReceiver::PageMessageReceiver(TiptapBridge* bridge, ReadAloudHost* readAloud, QObject* parent)
    : QObject(parent)
    , m_bridge(bridge)
    , m_readAloud(readAloud)
{
}

void PageMessageReceiver::post(const QString& channel, const QJsonValue& body)
{
    // Console lines need no target, so cleared pointers alone would not stop them after detach().
    if (m_detached)
        return;
    if (channel == "twConsole"_L1)
        Log::warning(Log::TiptapJS, ScriptMessageBody::asText(body));
    else if (channel == "tiptap"_L1 && m_bridge)
        m_bridge->receive(channel, body);
    else if (channel == "twSpeech"_L1 && m_readAloud)
        m_readAloud->receive(body);
}
