#include "SnapshotPreview.h"

#include "GeneratedPage.h"
#include "VersionPreviewPage.h"

SnapshotPreview::SnapshotPreview(QWidget* parent)
    : QWebEngineView(parent)
    , m_page(new GeneratedPage(this))
{
    setPage(m_page);
    setContextMenuPolicy(Qt::NoContextMenu);
}

void SnapshotPreview::showBlank()
{
    if (m_loaded.isEmpty())
        m_page->clear();
}

void SnapshotPreview::setDocument(const QString& page)
{
    if (page == m_loaded)
        return;
    m_loaded = page;
    // Until the page paints, the view shows its theme's background, not white.
    if (const QColor background = VersionPreviewPage::background(page); background.isValid())
        m_page->setBackgroundColor(background);
    // The page is served at a generated address of its own; its stylesheets
    // are named relative to the editor's files.
    QString served = page;
    served.replace(QStringLiteral("<head>"),
                   QStringLiteral("<head><base href=\"%1\">").arg(QLatin1String(VersionPreviewPage::baseAddress)));
    // The editor's stylesheet reads its look from variables without the
    // page's prefix; they take the page's values, after the stylesheet's own.
    served.replace(QStringLiteral("</head>"), QStringLiteral("<style>:root { --bg: var(--tw-bg); --fg: var(--tw-fg); "
                                                             "--heading: var(--tw-heading); --link: var(--tw-link); "
                                                             "--font-family: var(--tw-font-family); "
                                                             "--font-size: var(--tw-font-size); "
                                                             "--content-width: var(--tw-content-width); }</style></head>"));
    m_page->show(served, GeneratedPageStore::Assets::editor);
}
