#pragma once

#include "PdfEngine.h"

#include <QUrl>

class GeneratedPage;

// The PDF engine on a web page without a view: the page is served from
// memory at a URL of its own (large pages too; setHtml refuses them), with
// JavaScript off and no request beyond the page and `data:` URLs.
class WebEnginePdfEngine final : public PdfEngine {
    Q_OBJECT
public:
    explicit WebEnginePdfEngine(QObject* parent = nullptr);

    void load(quint64 job, const QString& html) override;
    void printToPdf(quint64 job, const QPageLayout& layout) override;
    void release() override;

private:
    GeneratedPage* m_page;
    quint64 m_job = 0;
    QUrl m_url;
};
