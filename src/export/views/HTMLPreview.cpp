/*
 * Shows generated HTML in a web view and keeps it zoomed to the view's width. New text and new
 * sizes both end in applyZoom, which uses the page width last given to present.
 */
#include "HTMLPreview.h"

#include "EditorSettings.h"
#include "ExportPreviewPages.h"
#include "GeneratedPage.h"

#include <QDesktopServices>

#include <algorithm>

namespace {

// A generated page whose web links open in the desktop's browser; every
// other navigation stays refused.
class PreviewPage final : public GeneratedPage {
public:
    using GeneratedPage::GeneratedPage;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        static const QStringList external{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto")};
        // Only a clicked link in the main frame leaves for the desktop; returning false keeps the
        // preview on its own page.
        if (type == NavigationTypeLinkClicked && isMainFrame && external.contains(url.scheme())) {
            QDesktopServices::openUrl(url);
            return false;
        }
        return GeneratedPage::acceptNavigationRequest(url, type, isMainFrame);
    }
};

}  // namespace

HTMLPreview::HTMLPreview(QWidget* parent)
    : QWebEngineView(parent), m_allowsWritingTools(EditorSettings::storedAllowsWritingTools())
{
    // present() casts page() to GeneratedPage, so any page set here must derive from it.
    setPage(new PreviewPage(this));
    setContextMenuPolicy(Qt::NoContextMenu);
}

void HTMLPreview::present(const QString& html, double pageWidth)
{
    // m_loadedHTML starts without a value, so the first call loads even an empty text.
    if (m_loadedHTML != html) {
        m_loadedHTML = html;
        auto* generated = static_cast<GeneratedPage*>(page());
        if (html.isEmpty())
            generated->clear();
        else
            generated->show(html);
    }
    m_pageWidth = pageWidth;
    applyZoom();
}

void HTMLPreview::resizeEvent(QResizeEvent* event)
{
    QWebEngineView::resizeEvent(event);
    applyZoom();
}

void HTMLPreview::applyZoom()
{
    // The zoom counts the width the page gets beside the scroll bar.
    if (width() <= 0)
        return;
    // The floor of 1 keeps the area positive in a view narrower than the scroll bar. Without a
    // zoom result the old factor stays.
    const double pageArea = std::max(width() - ExportPreviewPages::scrollBarWidth, 1.0);
    if (const std::optional<double> zoom = ExportPreviewPages::zoom(pageArea, m_pageWidth))
        setZoomFactor(*zoom);
}
