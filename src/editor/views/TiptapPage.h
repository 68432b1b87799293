#pragma once

#include <QWebEnginePage>

// The web page behind the editor view. It loads the editor page once and
// nothing else: every later navigation (a clicked link, a script changing the
// location, a dropped file, a reload by script or by the engine's action) is
// refused, since a reloaded page starts empty and would report an empty
// sheet. A page whose renderer ended is replaced by a new one, which the host
// gives the sheet again. Pop-up windows are never made.
class TiptapPage : public QWebEnginePage {
    Q_OBJECT
public:
    explicit TiptapPage(QObject* parent = nullptr);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;

private:
    bool m_startLoadAccepted = false;
};
