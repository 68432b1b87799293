#include "WebEnginePdfEngine.h"

#include "GeneratedPage.h"

#include <QPointer>
#include <QWebEngineLoadingInfo>

WebEnginePdfEngine::WebEnginePdfEngine(QObject* parent)
    : PdfEngine(parent)
    , m_page(new GeneratedPage(this))
{
    connect(m_page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
        if (m_url.isEmpty() || info.url() != m_url)
            return;
        switch (info.status()) {
        case QWebEngineLoadingInfo::LoadStartedStatus:
            return;
        case QWebEngineLoadingInfo::LoadSucceededStatus:
            emit loaded(m_job, true, {});
            return;
        case QWebEngineLoadingInfo::LoadStoppedStatus:
            emit loaded(m_job, false, tr("the load was stopped"));
            return;
        case QWebEngineLoadingInfo::LoadFailedStatus:
            emit loaded(m_job, false, info.errorString());
            return;
        }
    });
    connect(m_page, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status, int exitCode) {
                if (m_url.isEmpty())
                    return;
                const QString reason = status == QWebEnginePage::CrashedTerminationStatus
                                           ? tr("it crashed (exit code %1)").arg(exitCode)
                                           : tr("it ended (exit code %1)").arg(exitCode);
                emit renderProcessEnded(m_job, reason);
            });
}

void WebEnginePdfEngine::load(quint64 job, const QString& html)
{
    m_job = job;
    m_url = m_page->show(html);
    // No view ever shows this page, so the web engine would take it for a
    // hidden one and lower its renderer's priority: on a busy machine the
    // layout then waits minutes for the processor. A page the writer waits
    // for counts as shown (set once the load has begun: before the page's
    // first load there is nothing to show).
    m_page->setVisible(true);
}

void WebEnginePdfEngine::printToPdf(quint64 job, const QPageLayout& layout)
{
    QPointer<WebEnginePdfEngine> self(this);
    m_page->printToPdf(
        [self, job](const QByteArray& pdf) {
            if (self)
                emit self->printed(job, pdf);
        },
        layout);
}

void WebEnginePdfEngine::release()
{
    m_url.clear();
    m_page->clear();
}
