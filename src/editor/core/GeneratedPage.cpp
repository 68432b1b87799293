/*
 * Loads one published page at a time and lets through only navigations that show() or clear() has
 * announced. show() either loads at once or leaves the page waiting; the end of a load, or of the
 * render process, updates the loading state and calls loadWaitingPage(), which starts the waiting
 * page once nothing else is loading.
 */
#include "GeneratedPage.h"

#include "GeneratedPageProfile.h"

#include <QTimer>
#include <QWebEngineLoadingInfo>

namespace {

constexpr int endUntoldMs = 10000;

}  // namespace

GeneratedPage::GeneratedPage(QObject* parent)
    : QWebEnginePage(GeneratedPageProfile::shared().profile(), parent)
{
    connect(this, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
        if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
            m_loadingUrl = info.url();
            return;
        }
        const bool emptyPage = info.url().scheme() == QLatin1String("data");
        // The end counts only for the load on record, so a late report for an earlier URL doesn't
        // release the waiting page. The empty page is matched by its data scheme alone.
        if (info.url() == m_loadingUrl || (emptyPage && m_loadingUrl.scheme() == QLatin1String("data")))
            m_loadingUrl.clear();
        if (m_clearLoading && emptyPage) {
            m_clearLoading = false;
            m_clearing = false;
        }
        loadWaitingPage();
    });
    // Once the render process is gone no load counts as running, so a waiting page gets its start
    // here.
    connect(this, &QWebEnginePage::renderProcessTerminated, this, [this] {
        m_loadingUrl.clear();
        m_clearLoading = false;
        m_clearing = false;
        loadWaitingPage();
    });
}

GeneratedPage::~GeneratedPage()
{
    withdraw();
}

QUrl GeneratedPage::show(const QString& html, GeneratedPageStore::Assets assets)
{
    withdraw();
    m_url = GeneratedPageProfile::shared().store().publish(html.toUtf8(), assets);
    m_mayNavigate = true;
    if (m_clearLoading || !m_loadingUrl.isEmpty()) {
        // The end of the page loading now starts this one.
        m_showWaiting = true;
        if (!m_clearLoading) {
            // Should that end never be told, the page loads after a while
            // all the same.
            QTimer::singleShot(endUntoldMs, this, [this, url = m_url] {
                // A later show() or clear() changes m_url, which makes this timer do nothing.
                if (m_url == url && !m_clearLoading) {
                    m_loadingUrl.clear();
                    loadWaitingPage();
                }
            });
        }
        return m_url;
    }
    load(m_url);
    return m_url;
}

void GeneratedPage::clear()
{
    withdraw();
    // Set before setContent(), which loads the empty page as a data URL and needs
    // acceptNavigationRequest() to let it through.
    m_clearing = true;
    m_clearLoading = true;
    m_showWaiting = false;
    setContent({}, QStringLiteral("text/html"));
}

void GeneratedPage::loadWaitingPage()
{
    if (!m_showWaiting || m_clearLoading || !m_loadingUrl.isEmpty())
        return;
    m_showWaiting = false;
    load(m_url);
}

void GeneratedPage::withdraw()
{
    if (m_url.isEmpty())
        return;
    GeneratedPageProfile::shared().store().withdraw(m_url);
    m_url.clear();
    m_mayNavigate = false;
}

bool GeneratedPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    Q_UNUSED(type);
    if (!isMainFrame)
        return false;
    if (m_clearing && url.scheme() == QLatin1String("data")) {
        m_clearing = false;
        return true;
    }
    // The first match uses the permission up, so even a second navigation to the same URL is
    // refused.
    if (m_mayNavigate && url == m_url) {
        m_mayNavigate = false;
        return true;
    }
    return false;
}
