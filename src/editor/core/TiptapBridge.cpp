#include "TiptapBridge.h"

#include "Log.h"
#include "SheetAsRead.h"
#include "TiptapMessageFields.h"
#include "TiptapScript.h"

#include <QCoreApplication>
#include <algorithm>
#include <QJsonArray>
#include <QLocale>
#include <QMetaMethod>
#include <QTimer>

using namespace Qt::StringLiterals;
namespace Fields = TiptapMessageFields;

namespace {

std::chrono::milliseconds patientWait = TiptapBridge::defaultPatientFlushWait;
std::chrono::milliseconds spacingOfWrites = TiptapBridge::defaultWriteSpacing;

// Runs on a turn of the event loop of its own, whatever happens to the
// object that asked for it meanwhile.
void onNextTurn(std::function<void()> task)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(task), Qt::QueuedConnection);
}

// Where the caret last stood, in the sheet a page last reported it for. A
// sheet that comes back into a page (after the board, or in a new page)
// opens with the caret there; only the one sheet is kept, so going on from
// sheet to sheet still opens each at its start.
struct CaretPlace {
    QString sheetId;
    qint64 from = 0;
    qint64 to = 0;
};

CaretPlace& lastCaret()
{
    static CaretPlace place;
    return place;
}

// What an edit report says of one of the texts: an edit of it, an empty one
// when the report leaves it out (it did not change). None when the edit is
// unreadable or was not made against the text held.
std::optional<PageReportedText::Edit> editOf(const QJsonObject& message, QLatin1StringView key,
                                             const PageReportedText& text, qint64 base)
{
    const auto edit = message.contains(key) ? Fields::textEdit(message, key) : PageReportedText::Edit{};
    if (!edit || !text.fits(*edit, base))
        return std::nullopt;
    return edit;
}

// Takes a content report into the texts it covers: both whole, or each as an
// edit of the report before. False, with neither text changed, when an edit
// does not fit what the host holds.
bool takeReport(const QJsonObject& message, PageReportedText& html, PageReportedText& json)
{
    // A report sent in parts that did not all come: its texts are pieces.
    if (message.contains("parts"_L1))
        return false;
    const std::optional<qint64> report = Fields::integer(message, "report"_L1);
    if (!message.contains("base"_L1) && !message.contains("htmlEdit"_L1) && !message.contains("jsonEdit"_L1)) {
        html.setWhole(Fields::string(message, "html"_L1).value_or(QString()), report);
        json.setWhole(Fields::jsonText(message.value("json"_L1)), report);
        return true;
    }
    const std::optional<qint64> base = Fields::integer(message, "base"_L1);
    if (!report || !base)
        return false;
    const auto htmlEdit = editOf(message, "htmlEdit"_L1, html, *base);
    const auto jsonEdit = editOf(message, "jsonEdit"_L1, json, *base);
    if (!htmlEdit || !jsonEdit)
        return false;
    html.apply(*htmlEdit, *report);
    json.apply(*jsonEdit, *report);
    return true;
}

}  // namespace

// One flush waiting for the page: its answer, then the keys before it.
struct TiptapBridge::PageFlush {
    FlushDone done;
    QTimer bound;
    QTimer grace;
    QTimer slow;
    qint64 fence = 0;
    TiptapBridge::LateKeys lateKeys = TiptapBridge::LateKeys::graceOnly;
    bool answered = false;
    bool announcedSlow = false;
};

std::chrono::milliseconds TiptapBridge::patientFlushWait()
{
    return patientWait;
}

void TiptapBridge::setPatientFlushWait(std::chrono::milliseconds wait)
{
    patientWait = wait;
}

std::chrono::milliseconds TiptapBridge::writeSpacing()
{
    return spacingOfWrites;
}

void TiptapBridge::setWriteSpacing(std::chrono::milliseconds spacing)
{
    spacingOfWrites = spacing;
}

TiptapBridge::TiptapBridge(Scheduler* scheduler, QObject* parent)
    : QObject(parent)
    , m_ownScheduler(scheduler ? nullptr : std::make_unique<TimerScheduler>())
    , m_scheduler(scheduler ? scheduler : m_ownScheduler.get())
{
}

TiptapBridge::~TiptapBridge()
{
    cancelDebounce();
    if (m_spacingTask)
        m_scheduler->cancel(*m_spacingTask);
    // Whoever waits hears of it; nothing more is delivered from here.
    for (const std::shared_ptr<PageFlush>& flush : std::exchange(m_flushWaits, {}))
        onNextTurn([done = std::move(flush->done)] {
            if (done)
                done(FlushOutcome::unanswered);
        });
    for (auto& completion : std::exchange(m_pendingSplits, {}))
        onNextTurn([completion = std::move(completion)] { completion(std::nullopt); });
}

void TiptapBridge::setScriptSink(ScriptSink* sink)
{
    m_sink = sink;
}

void TiptapBridge::send(const QJsonObject& command)
{
    if (!m_sink)
        return;
    if (const std::optional<QString> script = TiptapScript::forCommand(command))
        m_sink->evaluate(*script);
}

void TiptapBridge::sendTakingKeyboard(const QJsonObject& command)
{
    if (isSignalConnected(QMetaMethod::fromSignal(&TiptapBridge::keyboardTakingCommand)))
        emit keyboardTakingCommand(command);
    else
        send(command);
}

void TiptapBridge::loadContent(const QString& html, const QString& sheetId)
{
    if (sheetId != m_currentSheetId && !m_currentSheetId.isEmpty() && m_html.report())
        m_leftSheets.append({m_currentSheetId, m_html, m_json, m_awaitingWhole});
    m_currentSheetId = sheetId;
    m_reportedCaret.reset();
    // The page numbers its reports on the new document afresh.
    m_html.forgetReport();
    m_json.forgetReport();
    cancelDebounce();
    m_hasPendingChange = false;
    if (std::exchange(m_awaitingWhole, false)) {
        // The text asked for belongs to the sheet left and comes on its road.
        for (const qint64 id : m_flushWaits.keys())
            endFlushIfComplete(id);
    }
    if (m_editorReady)
        sendContent(html, sheetId);
    else
        m_pendingContent = PendingContent{html, sheetId};
}

void TiptapBridge::sendContent(const QString& fileHtml, const QString& sheetId)
{
    // The page reads the sheet as the exports and the search do: markup a
    // browser reads otherwise (a noscript, an unclosed raw-text element)
    // would show the writer less than the file holds, and the first save
    // would lose the rest.
    const QString html = fileHtml.isEmpty() ? fileHtml : SheetAsRead::markup(fileHtml);
    m_html.setWhole(html, std::nullopt);
    m_json.forgetReport();
    QJsonObject command{{"type"_L1, "setContent"_L1}, {"html"_L1, html}, {"sheetId"_L1, sheetId}};
    // The caret where the page had it with the text the host holds: a page
    // that replaces one whose renderer ended takes the keys that one had
    // not reported from there.
    if (m_reportedCaret && sheetId == m_currentSheetId)
        command.insert("caret"_L1, QJsonObject{{"from"_L1, m_reportedCaret->from}, {"to"_L1, m_reportedCaret->to}});
    else if (const CaretPlace& caret = lastCaret(); !sheetId.isEmpty() && caret.sheetId == sheetId)
        command.insert("caret"_L1, QJsonObject{{"from"_L1, caret.from}, {"to"_L1, caret.to}});
    send(command);
}

void TiptapBridge::flushPendingChange()
{
    if (!m_hasPendingChange)
        return;
    cancelDebounce();
    deliverAndSpace();
}

void TiptapBridge::flushFromPage(std::chrono::milliseconds bound, FlushDone done, LateKeys lateKeys)
{
    const auto finishNow = [this, &done](FlushOutcome outcome) {
        flushPendingChange();
        onNextTurn([done = std::move(done), outcome] {
            if (done)
                done(outcome);
        });
    };
    if (!m_editorReady || !m_sink || m_readOnly) {
        finishNow(FlushOutcome::complete);
        return;
    }
    if (m_pageProcessEnded && !m_endedPageComesBack) {
        // Whoever can bring the page back (with keys it had not reported)
        // may do so now.
        emit flushAskedOfEndedPage();
        if (!m_endedPageComesBack) {
            finishNow(FlushOutcome::unanswered);
            return;
        }
    }
    const qint64 id = ++m_flushCounter;
    auto flush = std::make_shared<PageFlush>();
    flush->done = std::move(done);
    flush->lateKeys = lateKeys;
    flush->grace.setSingleShot(true);
    connect(&flush->grace, &QTimer::timeout, this, [this, id] {
        Log::warning(Log::Tiptap, u"the keys handed to the editor page did not reach it within %1 ms of its "
                                  u"answer"_s.arg(fenceGrace.count()));
        finishFlush(id, FlushOutcome::keysMayBeMissing);
    });
    flush->bound.setSingleShot(true);
    flush->bound.setTimerType(Qt::PreciseTimer);
    connect(&flush->bound, &QTimer::timeout, this, [this, id, bound] {
        const std::shared_ptr<PageFlush> waiting = m_flushWaits.value(id);
        if (waiting && waiting->answered && m_fencesHandled < waiting->fence) {
            Log::warning(Log::Tiptap, u"the keys handed to the editor page did not reach it within %1 ms"_s.arg(
                                          bound.count()));
            finishFlush(id, FlushOutcome::keysMayBeMissing);
            return;
        }
        Log::warning(Log::Tiptap, u"the editor page did not answer within %1 ms; saving the text the "
                                  u"application holds"_s.arg(bound.count()));
        finishFlush(id, FlushOutcome::unanswered);
    });
    flush->slow.setSingleShot(true);
    connect(&flush->slow, &QTimer::timeout, this, [this, id] {
        if (const std::shared_ptr<PageFlush> waiting = m_flushWaits.value(id)) {
            waiting->announcedSlow = true;
            emit waitingForPage(true);
        }
    });
    m_flushWaits.insert(id, flush);
    flush->bound.start(bound);
    flush->slow.start(slowPageDelay);
    // A page coming back after its renderer ended is asked once it has the
    // keys the one before had not reported.
    if (!m_pageProcessEnded && !m_flushesHeldForRestoredInput)
        askPage(id);
}

void TiptapBridge::askPage(qint64 id)
{
    const std::shared_ptr<PageFlush> flush = m_flushWaits.value(id);
    if (!flush || !m_sink)
        return;
    flush->answered = false;
    // The keys the window handed the page go first; the request may not
    // overtake them, so the flush ends only once the page handled them too.
    // Fences a flush gave up on are not waited for again.
    if (m_sink->fenceInput())
        m_fencesSent = std::max(m_fencesSent, m_fencesHandled) + 1;
    flush->fence = m_fencesSent;
    // The page answers after the report it held back, so both have arrived
    // once the answer has.
    send({{"type"_L1, "flush"_L1}, {"requestId"_L1, id}});
}

void TiptapBridge::resumeFlushes()
{
    if (!std::exchange(m_flushesHeldForRestoredInput, false))
        return;
    for (const qint64 id : m_flushWaits.keys())
        askPage(id);
}

void TiptapBridge::endFlushIfComplete(qint64 id)
{
    const std::shared_ptr<PageFlush> flush = m_flushWaits.value(id);
    if (!flush || !flush->answered || m_awaitingWhole)
        return;
    if (m_fencesHandled < flush->fence) {
        if (flush->lateKeys == LateKeys::graceOnly && !flush->grace.isActive())
            flush->grace.start(fenceGrace);
        return;
    }
    finishFlush(id, FlushOutcome::complete);
}

void TiptapBridge::finishFlush(qint64 id, FlushOutcome outcome)
{
    const std::shared_ptr<PageFlush> flush = m_flushWaits.take(id);
    if (!flush)
        return;
    flush->bound.stop();
    flush->grace.stop();
    flush->slow.stop();
    // A fence that has not come by now is taken as lost: the page's count
    // starts again from what it reported.
    if (outcome != FlushOutcome::complete)
        m_fencesSent = m_fencesHandled;
    flushPendingChange();
    if (flush->announcedSlow && !std::any_of(m_flushWaits.cbegin(), m_flushWaits.cend(),
                                             [](const auto& other) { return other->announcedSlow; }))
        emit waitingForPage(false);
    onNextTurn([done = std::move(flush->done), outcome] {
        if (done)
            done(outcome);
    });
}

void TiptapBridge::abandonFlushes()
{
    for (const qint64 id : m_flushWaits.keys())
        finishFlush(id, FlushOutcome::unanswered);
    for (auto& completion : std::exchange(m_pendingSplits, {}))
        onNextTurn([completion = std::move(completion)] { completion(std::nullopt); });
}

void TiptapBridge::pageProcessEnded(bool comesBack)
{
    m_endedPageComesBack = comesBack;
    m_flushesHeldForRestoredInput = false;
    if (std::exchange(m_pageProcessEnded, true))
        return;
    if (comesBack) {
        Log::warning(Log::Tiptap, u"the editor page's renderer ended; flushes wait for the page that replaces it"_s);
        // What the page was asked for beyond its words it will not answer.
        for (auto& completion : std::exchange(m_pendingSplits, {}))
            onNextTurn([completion = std::move(completion)] { completion(std::nullopt); });
        return;
    }
    Log::warning(Log::Tiptap, u"the editor page's renderer ended; flushes keep the text the application holds"_s);
    abandonFlushes();
}

void TiptapBridge::setLink(const QString& href, const QString& text)
{
    QJsonObject command{{"type"_L1, "setLink"_L1}, {"href"_L1, href}};
    if (!text.isEmpty())
        command.insert("text"_L1, text);
    // The keys typed right behind the link box's answer come after the link.
    sendTakingKeyboard(command);
}

void TiptapBridge::insertImage(const QString& src, const QString& alt)
{
    send({{"type"_L1, "insertImage"_L1}, {"src"_L1, src}, {"alt"_L1, alt}});
}

void TiptapBridge::initReadAloud(const QString& voiceName, double rate)
{
    const QStringList languages = QLocale::system().uiLanguages();
    const QString uiLanguage = languages.isEmpty() ? u"en-US"_s : languages.first();
    send({{"type"_L1, "readAloudInit"_L1}, {"voiceName"_L1, voiceName}, {"rate"_L1, rate}, {"uiLang"_L1, uiLanguage}});
}

bool TiptapBridge::requestSplit(std::function<void(std::optional<SplitParts>)> completion)
{
    return !m_pageProcessEnded && startRequest("split", m_pendingSplits, std::move(completion));
}

bool TiptapBridge::requestContent(std::function<void(const QString&, const QString&)> completion)
{
    return startRequest("getContent", m_pendingGets, std::move(completion));
}

template <typename Completion>
bool TiptapBridge::startRequest(const char* type, QHash<qint64, Completion>& pending, Completion completion)
{
    if (!m_editorReady)
        return false;
    const qint64 id = ++m_requestCounter;
    pending.insert(id, std::move(completion));
    send({{"type"_L1, QLatin1String(type)}, {"requestId"_L1, id}});
    return true;
}

void TiptapBridge::receive(const QString& channel, const QJsonValue& body)
{
    if (channel != "tiptap"_L1 || !body.isObject())
        return;
    const QJsonObject message = body.toObject();
    const std::optional<QString> type = Fields::string(message, "type"_L1);
    if (!type)
        return;

    if (*type == "ready"_L1) {
        handleReady();
    } else if (*type == "contentPart"_L1) {
        m_reportParts.take(message);
    } else if (*type == "contentChanged"_L1) {
        handleContentChanged(m_reportParts.joined(message));
    } else if (*type == "content"_L1) {
        handleContentReply(message);
    } else if (*type == "split"_L1) {
        handleSplitReply(message);
    } else if (*type == "flushed"_L1) {
        handleFlushAnswer(message);
    } else if (*type == "inputFenced"_L1) {
        handleInputFenced(message);
    } else if (*type == "keyboardTaken"_L1) {
        emit keyboardTaken(Fields::integer(message, "handOver"_L1).value_or(0));
    } else if (*type == "requestLink"_L1) {
        emit linkRequested({QUuid::createUuid(), Fields::string(message, "href"_L1).value_or(QString()),
                            Fields::boolean(message, "hasSelection"_L1).value_or(false)});
    } else if (*type == "requestAnnotate"_L1) {
        emit annotationRequested({QUuid::createUuid(), Fields::string(message, "note"_L1).value_or(QString()),
                                  Fields::boolean(message, "hasSelection"_L1).value_or(false)});
    } else if (*type == "requestImage"_L1) {
        emit imageRequested();
    } else if (*type == "stats"_L1) {
        emit statsReported(Fields::stats(message));
    } else if (*type == "spellCheckChanged"_L1) {
        emit spellCheckChanged(Fields::boolean(message, "enabled"_L1).value_or(false));
    } else if (*type == "readAloudState"_L1) {
        emit readAloudStateChanged(Fields::string(message, "state"_L1).value_or(u"stopped"_s));
    } else if (*type == "readAloudSettings"_L1) {
        emit readAloudSettingsChanged(Fields::string(message, "voiceName"_L1).value_or(QString()),
                                      Fields::number(message, "rate"_L1).value_or(1.0));
    } else if (*type == "outline"_L1) {
        emit outlineReported(Fields::outline(message));
    } else if (*type == "caret"_L1) {
        const std::optional<QString> sheetId = Fields::string(message, "sheetId"_L1);
        const std::optional<qint64> from = Fields::integer(message, "from"_L1);
        const std::optional<qint64> to = Fields::integer(message, "to"_L1);
        if (sheetId && *sheetId == m_currentSheetId && !sheetId->isEmpty() && from && to) {
            lastCaret() = {*sheetId, *from, *to};
            // Sent with no report waiting in the page: the text the host holds
            // is the page's, the caret here, the keys up to its place covered.
            if (message.contains("input"_L1) && !m_awaitingWhole) {
                m_reportedCaret = ReportedCaret{*from, *to};
                takeInputPlace(message);
            }
        }
    } else if (*type == "findBar"_L1) {
        emit findBarShown(Fields::boolean(message, "shown"_L1).value_or(false));
    } else if (*type == "error"_L1) {
        Log::warning(Log::Tiptap, "JS error: "_L1 + Fields::string(message, "message"_L1).value_or(QString()));
    }
}

void TiptapBridge::handleReady()
{
    const bool again = std::exchange(m_editorReady, true);
    // A page loaded again after its renderer ended answers flushes again.
    const bool cameBack = std::exchange(m_pageProcessEnded, false) && m_endedPageComesBack;
    m_endedPageComesBack = false;
    // Parts of a report the page before did not finish sending.
    m_reportParts.clear();
    if (again) {
        // A page loaded anew: it counts its fences from the start, and the
        // one before it will answer no flush. Those that wait for the page
        // that replaced an ended one are asked of it once it has the keys
        // the one before had not reported (resumeFlushes()).
        m_fencesSent = m_fencesHandled = 0;
        m_awaitingWhole = false;
        m_leftSheets.clear();
        if (cameBack && !m_flushWaits.isEmpty())
            m_flushesHeldForRestoredInput = true;
        else
            abandonFlushes();
    }
    if (m_pendingContent) {
        const PendingContent content = *std::exchange(m_pendingContent, std::nullopt);
        sendContent(content.html, content.sheetId);
    } else if (again && !m_currentSheetId.isEmpty()) {
        // The page was loaded anew and holds nothing: it gets the document
        // as last set or reported (a waiting report stays waiting).
        sendContent(m_html.text(), m_currentSheetId);
    }
    emit ready();
}

void TiptapBridge::handleContentChanged(const QJsonObject& message)
{
    // A report from a document that is no longer loaded must not overwrite
    // this one; once a sheet is loaded, neither may a report that names no
    // sheet (a page that lost its document, say by a reload).
    const std::optional<QString> sheetId = Fields::string(message, "sheetId"_L1);
    if (sheetId && *sheetId != m_currentSheetId) {
        handleLeftDocumentReport(*sheetId, message);
        return;
    }
    if (!sheetId && !m_currentSheetId.isEmpty())
        return;
    // The page reports in order: the sheets it showed before report no more.
    m_leftSheets.clear();
    if (!takeReport(message, m_html, m_json)) {
        // Later edits in flight do not fit either; one request is enough.
        if (!std::exchange(m_awaitingWhole, true))
            send({{"type"_L1, "reportWhole"_L1}});
        if (!m_readOnly)
            m_hasPendingChange = true;
        return;
    }
    if (const QJsonObject caret = message.value("caret"_L1).toObject(); !caret.isEmpty()) {
        const std::optional<qint64> from = Fields::integer(caret, "from"_L1);
        const std::optional<qint64> to = Fields::integer(caret, "to"_L1);
        if (from && to)
            m_reportedCaret = ReportedCaret{*from, *to};
    }
    takeInputPlace(message);
    if (!m_readOnly)
        scheduleContentChange();
    // A flush that waited for the whole text delivers it now.
    if (std::exchange(m_awaitingWhole, false)) {
        for (const qint64 id : m_flushWaits.keys())
            endFlushIfComplete(id);
    }
}

void TiptapBridge::handleLeftDocumentReport(const QString& sheetId, const QJsonObject& message)
{
    // The last words of a sheet the editor has left (its flush gave up
    // before they came): they still belong to that sheet.
    const auto left = std::find_if(m_leftSheets.begin(), m_leftSheets.end(),
                                   [&sheetId](const LeftSheet& sheet) { return sheet.sheetId == sheetId; });
    LeftSheet taken = left != m_leftSheets.end() ? *left : LeftSheet{sheetId, {}, {}, false};
    if (left != m_leftSheets.end()) {
        // Those left before it report no more.
        m_leftSheets.erase(m_leftSheets.begin(), left + 1);
    }
    if (!takeReport(message, taken.html, taken.json)) {
        // Edits sent before the page answered the request for the whole
        // text do not fit; that answer comes after them.
        if (taken.awaitingWhole)
            m_leftSheets.prepend(std::move(taken));
        else
            Log::warning(Log::Tiptap, u"the editor's last words for a sheet it left came as an edit of text the "
                                      u"application does not hold; they were not saved"_s);
        return;
    }
    taken.awaitingWhole = false;
    takeInputPlace(message);
    const QString html = taken.html.text();
    const QString json = taken.json.text();
    m_leftSheets.prepend(std::move(taken));
    emit leftDocumentReported(sheetId, html, json);
}

void TiptapBridge::handleContentReply(const QJsonObject& message)
{
    const auto completion = m_pendingGets.take(Fields::integer(message, "requestId"_L1).value_or(-1));
    if (completion)
        completion(Fields::string(message, "html"_L1).value_or(QString()), Fields::jsonText(message.value("json"_L1)));
}

void TiptapBridge::handleSplitReply(const QJsonObject& message)
{
    const auto completion = m_pendingSplits.take(Fields::integer(message, "requestId"_L1).value_or(-1));
    if (completion)
        completion(Fields::splitParts(message));
}

void TiptapBridge::handleFlushAnswer(const QJsonObject& message)
{
    const qint64 id = Fields::integer(message, "requestId"_L1).value_or(-1);
    if (const std::shared_ptr<PageFlush> flush = m_flushWaits.value(id)) {
        flush->answered = true;
        endFlushIfComplete(id);
    }
}

void TiptapBridge::handleInputFenced(const QJsonObject& message)
{
    m_fencesHandled = std::max(m_fencesHandled, Fields::integer(message, "count"_L1).value_or(0));
    for (const qint64 id : m_flushWaits.keys())
        endFlushIfComplete(id);
}

void TiptapBridge::scheduleContentChange()
{
    m_hasPendingChange = true;
    m_deliveryDue = true;
    // Within the spacing the newest report goes at its end; otherwise now,
    // on a turn of its own rather than inside the page's message.
    if (m_spacingTask || m_deliveryTask)
        return;
    m_deliveryTask = m_scheduler->schedule(std::chrono::milliseconds(0), [self = QPointer<TiptapBridge>(this)] {
        if (!self)
            return;
        self->m_deliveryTask.reset();
        if (self->m_deliveryDue)
            self->deliverAndSpace();
    });
}

void TiptapBridge::deliverAndSpace()
{
    m_deliveryDue = false;
    if (!m_spacingTask) {
        m_spacingTask = m_scheduler->schedule(writeSpacing(), [self = QPointer<TiptapBridge>(this)] {
            if (!self)
                return;
            self->m_spacingTask.reset();
            if (self->m_deliveryDue)
                self->deliverAndSpace();
        });
    }
    deliverContentChange();
}

void TiptapBridge::cancelDebounce()
{
    m_deliveryDue = false;
    if (m_deliveryTask)
        m_scheduler->cancel(*std::exchange(m_deliveryTask, std::nullopt));
}

void TiptapBridge::takeInputPlace(const QJsonObject& message)
{
    const QJsonObject input = message.value("input"_L1).toObject();
    const std::optional<qint64> fences = Fields::integer(input, "fences"_L1);
    const std::optional<qint64> keys = Fields::integer(input, "keys"_L1);
    if (fences && keys && *fences >= 0 && *keys >= 0)
        emit inputReported(*fences, *keys);
}

void TiptapBridge::deliverContentChange()
{
    m_hasPendingChange = false;
    if (m_readOnly)
        return;
    // Copies, shared: a listener may make the bridge take another report.
    const QString html = m_html.text();
    const QString json = m_json.text();
    emit contentChanged(html, json);
}

void TiptapBridge::releaseLater()
{
    QMetaObject::invokeMethod(
        this,
        [this] {
            emit released();
            deleteLater();
        },
        Qt::QueuedConnection);
}
