// Feeds arbitrary bytes to the bridge as a script message from the page.
#include "ManualClockScheduler.h"
#include "ScriptMessageBody.h"
#include "TiptapBridge.h"

#include <QJsonDocument>

#include <chrono>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A static initialiser runs once per process, so Qt's log output is silenced on the first
    // input and stays so.
    static const bool quiet = [] {
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        return true;
    }();
    (void)quiet;

    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // A fixed start time makes the same bytes give the same run.
    ManualClock clock(QDateTime::fromSecsSinceEpoch(0, Qt::UTC));
    ManualClockScheduler scheduler(clock);
    TiptapBridge bridge(&scheduler);
    bridge.loadContent(QStringLiteral("<p></p>"), QStringLiteral("S"));
    // Leaves a split request open, so that an input shaped like a reply has something to answer.
    bridge.requestSplit([](std::optional<SplitParts>) {});

    if (const auto body = ScriptMessageBody::decode(QString::fromUtf8(bytes)))
        bridge.receive(QStringLiteral("tiptap"), *body);
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (document.isObject()) {
        bridge.receive(QStringLiteral("tiptap"), document.object());
        // The first message may have used up the earlier request, so another is opened before the
        // same message arrives again.
        bridge.requestSplit([](std::optional<SplitParts>) {});
        bridge.receive(QStringLiteral("tiptap"), document.object());
    }
    // Runs the tasks due within a second while the bridge still exists.
    scheduler.advance(std::chrono::seconds(1));
    bridge.flushPendingChange();
    return 0;
}
