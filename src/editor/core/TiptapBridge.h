#pragma once

#include "PageReportedText.h"
#include "ReportParts.h"
#include "Scheduler.h"
#include "ScriptSink.h"
#include "TiptapTypes.h"

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>


// The one channel between the application and the editor page. Commands go
// to the page as scripts; the page's messages on the "tiptap" channel come in
// through receive() and leave as signals. Content reports are delivered as
// they come, on a turn of their own, but no sooner than writeSpacing after
// the delivery before: while reports keep coming the newest goes at the end
// of each spacing, so typing without a pause is saved as it goes and a
// report waits half a second at most; a flush delivers at once. The page
// sends its reports from inside the keys that change the text, a tenth of a
// second apart at most, so a flush that must see every word asks the page
// first (flushFromPage()). After its first report on a document the page sends the
// text as an edit of its report before; one the host cannot apply (it missed
// what the edit was made against) makes it ask the page for the text whole,
// keeping the last text it could apply meanwhile. A long text sent whole
// comes in parts (see ReportParts). Main thread only.
class TiptapBridge : public QObject {
    Q_OBJECT
public:
    // The least time between two deliveries, and so the longest a report
    // waits for its own: each costs the save road a write of the sheet.
    static constexpr std::chrono::milliseconds defaultWriteSpacing{500};
    static std::chrono::milliseconds writeSpacing();
    // For every bridge of the process (a test that must find a report waiting).
    static void setWriteSpacing(std::chrono::milliseconds spacing);
    // How a flush of the page ended: the page answered behind every key
    // handed to it; it answered, but keys handed to it before did not
    // follow in time (they may be missing); or it did not answer in time.
    enum class FlushOutcome { complete, keysMayBeMissing, unanswered };
    using FlushDone = std::function<void(FlushOutcome)>;
    // How long a flush waits for keys that have not followed the page's
    // answer: the fence grace, for a caller that tells the writer they may
    // be missing; or its whole bound, for one that cannot (the program
    // ends), as a page busy with them (a long paste) answers a request that
    // overtook them before it has handled them.
    enum class LateKeys { graceOnly, withinBound };
    // How long a flush waits for a page that is slow but alive (a long
    // paste) unless its caller bounds it otherwise, with a busy cursor once
    // it takes longer than a moment.
    static constexpr std::chrono::milliseconds defaultPatientFlushWait{30000};
    static constexpr std::chrono::milliseconds slowPageDelay{300};
    // How long the keys handed to a page that answered a flush may still
    // take to follow; they travel apart from the answer, but not by seconds.
    static constexpr std::chrono::milliseconds fenceGrace{2000};
    static std::chrono::milliseconds patientFlushWait();
    // For every bridge of the process.
    static void setPatientFlushWait(std::chrono::milliseconds wait);

    // Without a scheduler the bridge uses timers of its own.
    explicit TiptapBridge(Scheduler* scheduler = nullptr, QObject* parent = nullptr);
    ~TiptapBridge() override;

    // The page the commands go to, held weakly.
    void setScriptSink(ScriptSink* sink);

    // Sends one command; lost silently when there is no page or it cannot be serialised.
    void send(const QJsonObject& command);
    // Sends a command that gives the page the keyboard ("openFind" puts it
    // in the Find field) through whoever shows this editor
    // (keyboardTakingCommand()), which holds the keys typed meanwhile until
    // the page has put the keyboard there: the engine hands keys to the page
    // on a road of their own, which can overtake the command. With no one
    // listening the command is sent as it is.
    void sendTakingKeyboard(const QJsonObject& command);
    // Shows a document; it waits for "ready" when the page is not ready yet
    // (the last one wins). A waiting content report is discarded.
    void loadContent(const QString& html, const QString& sheetId);
    // Delivers a waiting content report at once.
    void flushPendingChange();
    // Delivers the writer's last words before a caller reads or replaces the
    // sheet: asks the page to send the report it still holds back, behind
    // every key the window already handed it, and once it answered (or the
    // bound ran out) delivers what the host holds (flushPendingChange()),
    // then calls `done` on a turn of its own, never from inside the caller
    // or the page's message. Nothing waits meanwhile: the event loop runs
    // on. A page that is not ready, or whose renderer ended, is not asked;
    // one that does not answer in time leaves what the host holds, with one
    // log line. `done` runs once, also when the bridge goes first.
    void flushFromPage(std::chrono::milliseconds bound, FlushDone done, LateKeys lateKeys = LateKeys::graceOnly);
    void flushFromPage(FlushDone done) { flushFromPage(patientFlushWait(), std::move(done)); }
    // The page's renderer process ended (crashed or was killed). When a new
    // page comes back (`comesBack`), flushes wait for it: once it says
    // "ready" they wait on until resumeFlushes(), when whoever puts the
    // writer's last keys into it (TiptapWebView) has done so, and are then
    // asked of it. Otherwise nothing waits for it any more, until a page
    // loaded again says "ready".
    void pageProcessEnded(bool comesBack = false);
    // The page that came back after its renderer ended has the keys the one
    // before had not reported: the flushes that waited are asked of it.
    void resumeFlushes();
    // A page that ended and will not come back by itself (setEndedPageComesBack()
    // says otherwise) is asked for a flush: flushAskedOfEndedPage() is
    // emitted first, and whoever brings the page back says so here before
    // it returns.
    void setEndedPageComesBack(bool comesBack) { m_endedPageComesBack = comesBack; }

    void setLink(const QString& href, const QString& text = QString());
    void insertImage(const QString& src, const QString& alt);
    void initReadAloud(const QString& voiceName, double rate);
    // Asks whoever shows this editor for its image panel (imageRequested()),
    // as the page itself can; with no one listening nothing happens.
    void requestImage() { emit imageRequested(); }

    // Asks the page to cut the sheet at the caret; the caller flushed it
    // first. False when the page is not ready (nothing is sent); otherwise
    // the completion runs once with the reply's parts, or with nothing when
    // the page could not split or will answer no more (it was loaded anew,
    // its renderer ended, the bridge went).
    bool requestSplit(std::function<void(std::optional<SplitParts>)> completion);
    // Asks the page for its document (html, json); false when it is not ready.
    bool requestContent(std::function<void(const QString& html, const QString& json)> completion);

    // One script message from the page; only the "tiptap" channel is read.
    // Once a sheet is loaded, content reports must carry its id.
    void receive(const QString& channel, const QJsonValue& body);

    // The editor that owned this bridge is gone: announces released() on the
    // next turn of the event loop, then deletes the bridge.
    void releaseLater();

    bool isEditorReady() const { return m_editorReady; }
    // A page still loading, whose renderer has not ended: it says "ready"
    // (ready()) once it can take a document and the keyboard.
    bool isPageComing() const { return !m_editorReady && !m_pageProcessEnded && m_sink; }
    bool hasPendingChange() const { return m_hasPendingChange; }
    // Where the page's last report, or caret report, left its caret, in the
    // current sheet; a page loaded again after its renderer ended opens there.
    struct ReportedCaret {
        qint64 from = 0;
        qint64 to = 0;
    };
    std::optional<ReportedCaret> reportedCaret() const { return m_reportedCaret; }
    // While read-only, content reports are recorded but never delivered.
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    QString latestHtml() const { return m_html.text(); }
    QString latestJson() const { return m_json.text(); }
    QString currentSheetId() const { return m_currentSheetId; }

signals:
    void contentChanged(const QString& html, const QString& json);
    // A report that came after the editor had loaded another document: the
    // last words of the document it names, for that sheet's save road.
    void leftDocumentReported(const QString& documentId, const QString& html, const QString& json);
    // A flush has waited for the page longer than a moment (true), and is over (false).
    void waitingForPage(bool waiting);
    // Each "ready" of the page, after any document that waited for it was
    // sent; a page that says "ready" again gets the current document again.
    void ready();
    void statsReported(const TiptapStats& stats);
    void linkRequested(const LinkRequest& request);
    void annotationRequested(const AnnotationRequest& request);
    void imageRequested();
    void spellCheckChanged(bool enabled);
    void readAloudStateChanged(const QString& state);
    void readAloudSettingsChanged(const QString& voiceName, double rate);
    void outlineReported(const DocumentOutline& outline);
    // The page's find bar opened or closed.
    void findBarShown(bool shown);
    // A command to send with the keys typed meanwhile held (sendTakingKeyboard()).
    void keyboardTakingCommand(const QJsonObject& command);
    // The host holds the text the page had when it stood at this place in
    // the writer's keys: `fences` input fences, then `keys` key presses
    // (see PageInputFence). Every key up to there is covered by it.
    void inputReported(qint64 fences, qint64 keys);
    // A flush was asked of a page whose renderer ended and that is not
    // coming back by itself (see setEndedPageComesBack()).
    void flushAskedOfEndedPage();
    // The page carried out a command that gave it the keyboard ("focus",
    // "reveal" or "openFind" with a "handOver" number): its caret, or the
    // Find field, has it.
    void keyboardTaken(qint64 handOver);
    void released();

private:
    void sendContent(const QString& html, const QString& sheetId);
    void handleReady();
    void handleContentChanged(const QJsonObject& message);
    void handleLeftDocumentReport(const QString& sheetId, const QJsonObject& message);
    void handleContentReply(const QJsonObject& message);
    void handleSplitReply(const QJsonObject& message);
    void handleFlushAnswer(const QJsonObject& message);
    void handleInputFenced(const QJsonObject& message);
    struct PageFlush;
    // Ends the flush once the page answered and handled the keys before it.
    void endFlushIfComplete(qint64 id);
    void finishFlush(qint64 id, FlushOutcome outcome);
    // Ends every flush and request: there is no page left to answer them.
    void abandonFlushes();
    void scheduleContentChange();
    void cancelDebounce();
    void deliverContentChange();
    // A delivery, then the spacing before the next.
    void deliverAndSpace();
    // Asks the page for a flush already waiting (its fence, then its request).
    void askPage(qint64 id);
    // A report or a caret report said where the page stood in the writer's keys.
    void takeInputPlace(const QJsonObject& message);
    // Sends a request the page answers with a reply carrying the same number.
    template <typename Completion>
    bool startRequest(const char* type, QHash<qint64, Completion>& pending, Completion completion);

    std::unique_ptr<Scheduler> m_ownScheduler;
    Scheduler* m_scheduler;
    QPointer<ScriptSink> m_sink;

    bool m_editorReady = false;
    bool m_readOnly = false;
    // The document's HTML and JSON as last set or reported.
    PageReportedText m_html;
    PageReportedText m_json;
    ReportParts m_reportParts;
    // A report could not be applied and the page was asked for the text
    // whole; flushes wait for it.
    bool m_awaitingWhole = false;
    // The sheets the page showed before, in order, while their last reports
    // may still come as edits of what the host holds of them.
    struct LeftSheet {
        QString sheetId;
        PageReportedText html;
        PageReportedText json;
        bool awaitingWhole = false;
    };
    QList<LeftSheet> m_leftSheets;
    struct PendingContent {
        QString html;
        QString sheetId;
    };
    std::optional<PendingContent> m_pendingContent;
    QString m_currentSheetId;
    qint64 m_requestCounter = 0;
    QHash<qint64, std::function<void(const QString&, const QString&)>> m_pendingGets;
    QHash<qint64, std::function<void(std::optional<SplitParts>)>> m_pendingSplits;
    // Flushes are numbered apart from the other requests.
    qint64 m_flushCounter = 0;
    // Each flush waiting for the page, by request number.
    QHash<qint64, std::shared_ptr<PageFlush>> m_flushWaits;
    // Input fences handed to the page, and those it handled. A flush that
    // gives up counts the fences it still waited for as lost, so that later
    // flushes do not wait for them.
    qint64 m_fencesSent = 0;
    qint64 m_fencesHandled = 0;
    bool m_pageProcessEnded = false;
    // The page that ended is coming back, and the flushes wait for it.
    bool m_endedPageComesBack = false;
    // The page came back; its flushes wait for resumeFlushes().
    bool m_flushesHeldForRestoredInput = false;
    std::optional<ReportedCaret> m_reportedCaret;
    std::optional<Scheduler::TaskId> m_deliveryTask;
    std::optional<Scheduler::TaskId> m_spacingTask;
    bool m_hasPendingChange = false;
    // A report taken is to be delivered as soon as the spacing allows.
    bool m_deliveryDue = false;
};
