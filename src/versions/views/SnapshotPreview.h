#pragma once

#include <QString>
#include <QWebEngineView>

class GeneratedPage;

// The version-history window's preview: one version's page (see
// VersionPreviewPage) on a generated page of the off-the-record profile, with
// JavaScript off, the editor's stylesheets served beside it, nothing else
// loaded and no navigation but its own load. The same page again is not
// loaded again.
class SnapshotPreview : public QWebEngineView {
    Q_OBJECT
public:
    explicit SnapshotPreview(QWidget* parent = nullptr);

    void setDocument(const QString& page);
    // An empty page, for a window that shows no version yet: the view is
    // given its surface before its window first shows (a web view's first
    // page in a window on screen makes the toolkit remake the window, and
    // the keyboard goes with the old one).
    void showBlank();
    const QString& document() const { return m_loaded; }

private:
    GeneratedPage* m_page;
    QString m_loaded;
};
