/*
 * Writes a bare contenteditable page to disk, loads it and counts the reports of its HTML. The
 * constructor registers the Receiver on a web channel and injects the channel client together with
 * the reporting script. In the page, input events lead to host.post(), which arrives in
 * Receiver::post(). waitUntilEditable() has to succeed before keys are sent, as only then is the
 * element sure to have the focus.
 */
#include "BareEditablePage.h"

#include "EditorPageProbe.h"
#include "EventLoopWait.h"

#include <QFile>
#include <QTemporaryDir>
#include <QWebChannel>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

using namespace Qt::StringLiterals;

namespace {

// The first input notes the time, and each later one restarts the 250 ms timer but never past 5000
// ms from that first input. A key 4900 ms in waits min(250, 100) = 100 ms, and a later one at most
// until the limit. report() clears pauseTimer, so the next input starts a new period.
constexpr char pacedReport[] = R"JS(
new QWebChannel(qt.webChannelTransport, function (channel) {
  var host = channel.objects.receiver;
  var text = document.getElementById('text');
  var pauseTimer = 0;
  var waitingSince = 0;
  function report() {
    pauseTimer = 0;
    host.post(text.innerHTML);
  }
  text.addEventListener('input', function () {
    var now = performance.now();
    if (pauseTimer) clearTimeout(pauseTimer);
    else waitingSince = now;
    pauseTimer = setTimeout(report, Math.max(0, Math.min(250, waitingSince + 5000 - now)));
  });
});
)JS";

QString channelClient()
{
    QFile file(u":/qtwebchannel/qwebchannel.js"_s);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("the web channel client script is missing from the Qt installation");
    return QString::fromUtf8(file.readAll());
}

}  // namespace

class BareEditablePage::Receiver : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    Q_INVOKABLE void post(const QString& html)
    {
        ++reports;
        latest = html;
    }

    int reports = 0;
    QString latest;
};

BareEditablePage::BareEditablePage(const QString& bodyHtml, const QTemporaryDir& folder, const Layout& layout)
    : m_receiver(new Receiver(this))
{
    auto* channel = new QWebChannel(this);
    // The script finds the object under this name, as channel.objects.receiver, so the two must
    // match.
    channel->registerObject(u"receiver"_s, m_receiver);
    page()->setWebChannel(channel);
    QWebEngineScript script;
    script.setName(u"paced-report"_s);
    // At DocumentReady the element exists for getElementById. The main world is where the page's
    // channel transport lives.
    script.setInjectionPoint(QWebEngineScript::DocumentReady);
    script.setWorldId(QWebEngineScript::MainWorld);
    // The client goes first, as the report script uses QWebChannel as soon as it runs.
    script.setSourceCode(channelClient() + QString::fromUtf8(pacedReport));
    page()->scripts().insert(script);

    const QString path = folder.filePath(u"bare-editable.html"_s);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write the bare page");
    // A block not yet seen stands in as a few lines tall, as the engine
    // needs some height for it.
    const QString skipping = layout.skipsBlocksOutOfSight
                                 ? u"#text > * { content-visibility: auto; contain-intrinsic-size: auto 7em; }"_s
                                 : QString();
    file.write((u"<!DOCTYPE html><html><head><meta charset=\"UTF-8\"><style>"
                "body { margin: 0; padding: 48px 24px 96px; } #text { margin: 0 auto; outline: none; "_s
                + layout.textStyle + u" } "_s + skipping + u"</style></head><body><div id=\"text\" contenteditable=\"true\">"_s
                + bodyHtml + u"</div></body></html>"_s)
                   .toUtf8());
    // Flushes the text to disk before the view reads the file.
    file.close();
    // Connected before load(), so the end of loading can't be missed. A failed load leaves
    // m_loaded false, and waitUntilEditable() then times out.
    connect(this, &QWebEngineView::loadFinished, this, [this](bool ok) { m_loaded = ok; });
    load(QUrl::fromLocalFile(path));
}

// The view needs the keyboard focus as well as the element in the page, so the script asks for
// focus again until the element is the active one. Each of the two waits gets the full timeoutMs,
// so 5000 can take up to 10000 ms in all.
bool BareEditablePage::waitUntilEditable(int timeoutMs)
{
    if (!EventLoopWait::until([this] { return m_loaded; }, timeoutMs))
        return false;
    setFocus();
    return EventLoopWait::until(
        [this] {
            return evaluate(page(), u"document.getElementById('text').focus();"
                                    "document.activeElement === document.getElementById('text')"_s)
                .toBool();
        },
        timeoutMs);
}

int BareEditablePage::reportsReceived() const
{
    return m_receiver->reports;
}

#include "BareEditablePage.moc"
