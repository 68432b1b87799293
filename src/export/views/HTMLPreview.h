#pragma once

#include <QString>
#include <QWebEngineView>

// A web view that shows one generated page zoomed so that the page's width
// fills it. It loads only when the page text differs from the one it shows,
// so an equal page keeps its scroll position; resizing only zooms.
class HTMLPreview final : public QWebEngineView {
    Q_OBJECT
public:
    explicit HTMLPreview(QWidget* parent = nullptr);

    // An empty page shows a blank view.
    void present(const QString& html, double pageWidth);
    // Read once, when the view was made; Linux has no writing tools.
    bool allowsWritingTools() const { return m_allowsWritingTools; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyZoom();

    std::optional<QString> m_loadedHTML;
    double m_pageWidth = 794;
    const bool m_allowsWritingTools;
};
