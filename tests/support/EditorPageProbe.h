#pragma once

#include "EventLoopWait.h"
#include "LateAnswer.h"
#include "TiptapBridge.h"

#include <QTest>
#include <QVariant>
#include <QWebEnginePage>

// Asking a live editor page for what it holds, waiting for the answer.

// How long a probe waits for the page: long enough for a page on a heavily
// loaded machine, which answers a long sheet's script in seconds, not ms.
constexpr int pageAnswerWaitMs = 60000;

// A probe the page did not answer: a failure of the running test, which goes
// on with an empty value (a benchmark, outside any test, only warns).
inline void pageDidNotAnswer(const QString& what)
{
    const QByteArray message = QStringLiteral("the page did not answer within %1 s: %2")
                                   .arg(pageAnswerWaitMs / 1000)
                                   .arg(what.left(200))
                                   .toUtf8();
    if (QTest::currentTestFunction())
        QTest::qFail(message.constData(), __FILE__, __LINE__);
    else
        qWarning("%s", message.constData());
}

// The value of a script run in the page; an invalid value, and a failure of
// the test, when the page does not answer.
inline QVariant evaluate(QWebEnginePage* page, const QString& script)
{
    LateAnswer<QVariant> result;
    page->runJavaScript(script, result.receiver());
    if (!result.waitFor(pageAnswerWaitMs)) {
        pageDidNotAnswer(script);
        return {};
    }
    return *result.value();
}

// The document the page holds now, as the bridge's content request gives it.
inline QString documentHtmlOf(TiptapBridge* bridge)
{
    LateAnswer<QString> html;
    bridge->requestContent([receive = html.receiver()](const QString& h, const QString&) { receive(h); });
    if (!html.waitFor(pageAnswerWaitMs)) {
        pageDidNotAnswer(QStringLiteral("the document"));
        return QStringLiteral("(the page did not answer)");
    }
    return *html.value();
}

// The text of every block of the editor, a blank line between blocks. Not
// the editor's innerText: that leaves out the blocks the engine skips while
// they are out of sight.
inline QString editorTextOf(QWebEnginePage* page)
{
    return evaluate(page, QStringLiteral("Array.from(document.querySelector('.ProseMirror').children,"
                                         " (block) => block.textContent).join('\\n\\n')"))
        .toString();
}

// Waits until the editor holds the keyboard: it takes it a moment after
// "ready", and keys typed before that reach no editor.
inline bool waitForEditorFocus(QWebEnginePage* page, int timeoutMs)
{
    const QString script = QStringLiteral(
        "document.activeElement !== null && document.activeElement.classList.contains('ProseMirror')");
    return EventLoopWait::until("the editor page's text to hold the keyboard",
                                [&] { return evaluate(page, script).toBool(); }, timeoutMs);
}

// Where the editor's selection shows in the page's view: the top of its
// first line and the bottom of its last, in the view's pixels, beside the
// view's height; its document positions beside the document's size.
struct SelectionOnScreen {
    double top = 0;
    double bottom = 0;
    double viewHeight = 0;
    int from = -1;
    int to = -1;
    int size = -1;
    // How far the page is scrolled down.
    double scrollTop = 0;

    bool answered() const { return from >= 0; }
    bool inView() const { return answered() && top >= 0 && bottom <= viewHeight; }
    QString described() const
    {
        return QStringLiteral("positions %1–%2 of %3 shown at %4–%5 px in a view %6 px tall")
            .arg(from)
            .arg(to)
            .arg(size)
            .arg(qRound(top))
            .arg(qRound(bottom))
            .arg(qRound(viewHeight));
    }
};

inline SelectionOnScreen selectionOnScreenOf(QWebEnginePage* page)
{
    const QVariantList values =
        evaluate(page, QStringLiteral("(() => { const ed = document.querySelector('.ProseMirror').editor;"
                                      " const { from, to } = ed.state.selection;"
                                      " const first = ed.view.coordsAtPos(from), last = ed.view.coordsAtPos(to);"
                                      " return [Math.min(first.top, last.top), Math.max(first.bottom, last.bottom),"
                                      " window.innerHeight, from, to, ed.state.doc.content.size, window.scrollY]; })()"))
            .toList();
    if (values.size() != 7)
        return {};
    return {values[0].toDouble(), values[1].toDouble(), values[2].toDouble(), values[3].toInt(),
            values[4].toInt(),    values[5].toInt(),    values[6].toDouble()};
}
