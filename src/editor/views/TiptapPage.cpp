/*
 * Sets up a web page on the shared profile, logs how its loads end and lets navigation through
 * once. The flag behind that is never cleared, so even the start address is refused a second time
 * and loading again takes a new object.
 */
#include "TiptapPage.h"

#include "EditorWebRuntime.h"
#include "Log.h"

#include <QWebEngineLoadingInfo>
#include <QWebEngineSettings>

using namespace Qt::StringLiterals;

TiptapPage::TiptapPage(QObject* parent)
    : QWebEnginePage(EditorWebRuntime::sharedProfile(), parent)
{
    QWebEngineSettings* web = settings();
    web->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    web->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    web->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    web->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
    // A failed load is logged below instead of showing the engine's own error page.
    web->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);

    connect(this, &QWebEnginePage::loadingChanged, this, [](const QWebEngineLoadingInfo& info) {
        if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus) {
            const QUrl url = info.url();
            Log::warning(Log::Tiptap, "navigation finished: "_L1 + (url.isEmpty() ? u"?"_s : url.toString()));
        } else if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus) {
            Log::warning(Log::Tiptap, "navigation FAILED: "_L1 + info.errorString());
        }
    });
}

bool TiptapPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    Q_UNUSED(type);
    if (m_startLoadAccepted || !isMainFrame || url != EditorWebRuntime::editorStartUrl())
        return false;
    // Set only on acceptance, so a request refused earlier does not use up the one load.
    m_startLoadAccepted = true;
    return true;
}

QWebEnginePage* TiptapPage::createWindow(WebWindowType type)
{
    Q_UNUSED(type);
    // With no page returned, the engine has nowhere to open the window.
    return nullptr;
}
