#pragma once

#include "GeneratedPageStore.h"

#include <QUrl>
#include <QWebEnginePage>

// A web page on the generated-page profile that shows one generated page at
// a time. Only the load of the page it was given may navigate: links,
// refreshes, redirects and anything else the content tries are refused.
class GeneratedPage : public QWebEnginePage {
    Q_OBJECT
public:
    explicit GeneratedPage(QObject* parent = nullptr);
    ~GeneratedPage() override;

    // Publishes the page at a new URL and loads it; the page shown before is
    // withdrawn. Returns the new URL. While another page (or the empty page
    // from clear()) is still loading, the new page's load waits for it to
    // end: a load started while another commits can be dropped without a
    // word.
    QUrl show(const QString& html, GeneratedPageStore::Assets assets = GeneratedPageStore::Assets::none);
    // Withdraws the page and releases its content (an empty page).
    void clear();

    QUrl pageUrl() const { return m_url; }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;

private:
    void withdraw();
    // Starts the load of the page shown while another loaded, once none does.
    void loadWaitingPage();

    QUrl m_url;               // the page being shown, if any
    bool m_mayNavigate = false;  // until the shown page's own load starts
    bool m_clearing = false;
    bool m_clearLoading = false;  // the empty page's load has not ended yet
    bool m_showWaiting = false;   // the shown page loads once no other does
    QUrl m_loadingUrl;            // the load started and not yet ended, if any
};
