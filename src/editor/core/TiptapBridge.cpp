#include "TiptapBridge.h"

#include "Log.h"
#include "TiptapMessageFields.h"
#include "TiptapScript.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QLocale>
#include <QTimer>

using namespace Qt::StringLiterals;
namespace Fields = TiptapMessageFields;

namespace {

std::chrono::milliseconds flushWait = TiptapBridge::defaultPageFlushWait;

}  // namespace

std::chrono::milliseconds TiptapBridge::pageFlushWait()
{
    return flushWait;
}

void TiptapBridge::setPageFlushWait(std::chrono::milliseconds wait)
{
    flushWait = wait;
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
    for (QEventLoop* wait : std::as_const(m_flushWaits))
        wait->quit();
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

void TiptapBridge::loadContent(const QString& html, const QString& sheetId)
{
    m_currentSheetId = sheetId;
    cancelDebounce();
    m_hasPendingChange = false;
    if (m_editorReady)
        sendContent(html, sheetId);
    else
        m_pendingContent = PendingContent{html, sheetId};
}

void TiptapBridge::sendContent(const QString& html, const QString& sheetId)
{
    m_latestHtml = html;
    send({{"type"_L1, "setContent"_L1}, {"html"_L1, html}, {"sheetId"_L1, sheetId}});
}

void TiptapBridge::flushPendingChange()
{
    if (!m_hasPendingChange)
        return;
    cancelDebounce();
    deliverContentChange();
}

void TiptapBridge::flushFromPage()
{
    if (m_editorReady && m_sink && !m_readOnly && !m_pageProcessEnded) {
        const QPointer<TiptapBridge> self(this);
        const bool answered = waitForPageFlush();
        // Whatever ran while waiting may have taken this editor away.
        if (!self)
            return;
        if (!answered && !m_pageProcessEnded)
            Log::warning(Log::Tiptap, u"the editor page did not answer within %1 ms; saving the text the "
                                      u"application holds"_s.arg(pageFlushWait().count()));
    }
    flushPendingChange();
}

bool TiptapBridge::waitForPageFlush()
{
    const qint64 id = ++m_flushCounter;
    QEventLoop wait;
    m_flushWaits.insert(id, &wait);
    // The page answers after the report it held back, so both have arrived
    // once the answer has.
    send({{"type"_L1, "flush"_L1}, {"requestId"_L1, id}});
    QTimer bound;
    bound.setSingleShot(true);
    bound.setTimerType(Qt::PreciseTimer);
    connect(&bound, &QTimer::timeout, &wait, &QEventLoop::quit);
    bound.start(pageFlushWait());
    const QPointer<TiptapBridge> self(this);
    // Timers, queued work and the page's messages run meanwhile; the
    // writer's clicks and keys wait, so nothing they start overlaps the
    // caller's work.
    if (m_flushWaits.contains(id))
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    return self && !m_flushWaits.remove(id);
}

void TiptapBridge::pageProcessEnded()
{
    if (std::exchange(m_pageProcessEnded, true))
        return;
    Log::warning(Log::Tiptap, u"the editor page's renderer ended; flushes keep the text the application holds"_s);
    for (QEventLoop* wait : std::exchange(m_flushWaits, {}))
        wait->quit();
}

void TiptapBridge::setLink(const QString& href, const QString& text)
{
    QJsonObject command{{"type"_L1, "setLink"_L1}, {"href"_L1, href}};
    if (!text.isEmpty())
        command.insert("text"_L1, text);
    send(command);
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

void TiptapBridge::reveal(qint64 from, qint64 to)
{
    send({{"type"_L1, "reveal"_L1}, {"from"_L1, from}, {"to"_L1, to}});
}

bool TiptapBridge::requestSplit(std::function<void(std::optional<SplitParts>)> completion)
{
    const QPointer<TiptapBridge> self(this);
    flushFromPage();
    return self && startRequest("split", m_pendingSplits, std::move(completion));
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
    } else if (*type == "contentChanged"_L1) {
        handleContentChanged(message);
    } else if (*type == "content"_L1) {
        handleContentReply(message);
    } else if (*type == "split"_L1) {
        handleSplitReply(message);
    } else if (*type == "flushed"_L1) {
        handleFlushAnswer(message);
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
    } else if (*type == "findBar"_L1) {
        emit findBarShown(Fields::boolean(message, "shown"_L1).value_or(false));
    } else if (*type == "error"_L1) {
        Log::warning(Log::Tiptap, "JS error: "_L1 + Fields::string(message, "message"_L1).value_or(QString()));
    }
}

void TiptapBridge::handleReady()
{
    const bool again = std::exchange(m_editorReady, true);
    if (m_pendingContent) {
        const PendingContent content = *std::exchange(m_pendingContent, std::nullopt);
        sendContent(content.html, content.sheetId);
    } else if (again && !m_currentSheetId.isEmpty()) {
        // The page was loaded anew and holds nothing: it gets the document
        // as last set or reported (a waiting report stays waiting).
        sendContent(m_latestHtml, m_currentSheetId);
    }
    emit ready();
}

void TiptapBridge::handleContentChanged(const QJsonObject& message)
{
    // A report from a document that is no longer loaded must not overwrite
    // this one; once a sheet is loaded, neither may a report that names no
    // sheet (a page that lost its document, say by a reload).
    const std::optional<QString> sheetId = Fields::string(message, "sheetId"_L1);
    if (sheetId ? *sheetId != m_currentSheetId : !m_currentSheetId.isEmpty())
        return;
    m_latestHtml = Fields::string(message, "html"_L1).value_or(QString());
    m_latestJson = Fields::jsonText(message.value("json"_L1));
    if (!m_readOnly)
        scheduleContentChange();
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
    if (QEventLoop* wait = m_flushWaits.take(Fields::integer(message, "requestId"_L1).value_or(-1)))
        wait->quit();
}

void TiptapBridge::scheduleContentChange()
{
    m_hasPendingChange = true;
    cancelDebounce();
    m_debounceTask = m_scheduler->schedule(changeDebounce, [self = QPointer<TiptapBridge>(this)] {
        if (!self)
            return;
        self->m_debounceTask.reset();
        self->deliverContentChange();
    });
}

void TiptapBridge::cancelDebounce()
{
    if (m_debounceTask)
        m_scheduler->cancel(*std::exchange(m_debounceTask, std::nullopt));
}

void TiptapBridge::deliverContentChange()
{
    m_hasPendingChange = false;
    if (!m_readOnly)
        emit contentChanged(m_latestHtml, m_latestJson);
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
