/*
 * Wraps one GeneratedPage in a web view: the constructor sets its script rules and installs it,
 * and loading, script calls and clearing then all go through that same page.
 */
#include "ReaderWebView.h"

#include "GeneratedPage.h"

#include <QWebEngineSettings>

ReaderWebView::ReaderWebView(QWidget* parent)
    : QWebEngineView(parent)
    , m_page(new GeneratedPage(this))
{
    m_page->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
    m_page->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    setPage(m_page);
    setContextMenuPolicy(Qt::NoContextMenu);
}

void ReaderWebView::loadPage(const QString& html)
{
    m_page->show(html);
}

void ReaderWebView::run(const QString& script)
{
    m_page->runJavaScript(script);
}

void ReaderWebView::clear()
{
    m_page->clear();
}
