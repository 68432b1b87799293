#include "GeneratedPage.h"

#include "GeneratedPageProfile.h"

#include <QWebEngineLoadingInfo>

GeneratedPage::GeneratedPage(QObject* parent)
    : QWebEnginePage(GeneratedPageProfile::shared().profile(), parent)
{
    connect(this, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
        if (m_clearLoading && info.url().scheme() == QLatin1String("data")
            && info.status() != QWebEngineLoadingInfo::LoadStartedStatus)
            clearLoadEnded();
    });
    connect(this, &QWebEnginePage::renderProcessTerminated, this, [this] {
        if (m_clearLoading)
            clearLoadEnded();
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
    if (m_clearLoading) {
        m_showWaiting = true;
        return m_url;
    }
    load(m_url);
    return m_url;
}

void GeneratedPage::clear()
{
    withdraw();
    m_clearing = true;
    m_clearLoading = true;
    m_showWaiting = false;
    setContent({}, QStringLiteral("text/html"));
}

void GeneratedPage::clearLoadEnded()
{
    m_clearLoading = false;
    m_clearing = false;
    if (m_showWaiting) {
        m_showWaiting = false;
        load(m_url);
    }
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
    if (m_mayNavigate && url == m_url) {
        m_mayNavigate = false;
        return true;
    }
    return false;
}
