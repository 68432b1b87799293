#pragma once

#include <QWebEnginePage>

// The web page behind the editor view. It shows the editor page and nothing
// else: every other navigation (a clicked link, a script changing the
// location, a dropped file) is refused, and pop-up windows are never made.
class TiptapPage : public QWebEnginePage {
    Q_OBJECT
public:
    explicit TiptapPage(QObject* parent = nullptr);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
};
