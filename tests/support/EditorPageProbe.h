#pragma once

#include "EventLoopWait.h"
#include "TiptapBridge.h"

#include <QTest>
#include <QVariant>
#include <QWebEnginePage>

// Asking a live editor page for what it holds, waiting for the answer.

// The value of a script run in the page.
inline QVariant evaluate(QWebEnginePage* page, const QString& script)
{
    QVariant result;
    bool done = false;
    page->runJavaScript(script, [&](const QVariant& value) {
        result = value;
        done = true;
    });
    if (!EventLoopWait::until([&] { return done; }, 10000))
        qWarning("script did not answer: %s", qPrintable(script));
    return result;
}

// The document the page holds now, as the bridge's content request gives it.
inline QString documentHtmlOf(TiptapBridge* bridge)
{
    QString html;
    bool answered = false;
    bridge->requestContent([&](const QString& h, const QString&) {
        html = h;
        answered = true;
    });
    if (!EventLoopWait::until([&] { return answered; }, 10000))
        return QStringLiteral("(the page did not answer)");
    return html;
}

// Waits until the editor holds the keyboard: it takes it a moment after
// "ready", and keys typed before that reach no editor.
inline bool waitForEditorFocus(QWebEnginePage* page, int timeoutMs)
{
    const QString script = QStringLiteral(
        "document.activeElement !== null && document.activeElement.classList.contains('ProseMirror')");
    return EventLoopWait::until([&] { return evaluate(page, script).toBool(); }, timeoutMs);
}
