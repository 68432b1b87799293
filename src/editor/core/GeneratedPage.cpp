#include "GeneratedPage.h"

#include "GeneratedPageProfile.h"

GeneratedPage::GeneratedPage(QObject* parent)
    : QWebEnginePage(GeneratedPageProfile::shared().profile(), parent)
{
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
    m_clearing = false;
    load(m_url);
    return m_url;
}

void GeneratedPage::clear()
{
    withdraw();
    m_clearing = true;
    setContent({}, QStringLiteral("text/html"));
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
