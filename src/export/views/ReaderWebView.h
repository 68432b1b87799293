#pragma once

#include <QString>
#include <QWebEngineView>

class GeneratedPage;

// The e-book preview's reader: a generated page of the off-the-record
// profile with JavaScript on for this page only (the reader's script lays
// the book out and turns its pages; the book itself sits in a sandboxed
// frame whose scripts never run). It loads only the pages it is given and
// the `data:` images inside them; every other navigation and load is
// refused. Script calls are sent without waiting; their results and errors
// are dropped.
class ReaderWebView final : public QWebEngineView {
    Q_OBJECT
public:
    explicit ReaderWebView(QWidget* parent = nullptr);

    // Any size: the page is served, not handed over as a string.
    void loadPage(const QString& html);
    void run(const QString& script);
    // Drops the page and its content.
    void clear();

private:
    GeneratedPage* m_page;
};
