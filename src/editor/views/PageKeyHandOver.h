#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <memory>

class PageInputFence;
class QEvent;
class QWidget;

// Hands the keyboard to the editor page after a click that gives it the
// keys: a row of a list that opens a sheet, a heading of the outline, an
// annotation. Qt's focus moves at once, but the page puts its caret in place
// when a script reaches it, and the engine hands keys to the page on a
// channel of their own that can overtake a script. So from the hand-over
// until the page says its caret is in place, every key and input-method
// event on its way to the page waits here, behind the keys a list held for
// the page before; then all of them go to the page in the order they came,
// on the road later keys take too, so that none overtakes another.
//
// When the page goes (its renderer ended), what it holds and what comes for
// the view from then on waits for the page that replaces it, however long
// that takes to load or the writer takes to ask for it again, behind what
// the page that went had not reported (putFirst()); the new page's first
// hand-over ends that wait as any other.
//
// Nothing is dropped: a hand-over that holds more than maxHeldEvents gives
// the page what it holds at once, and a wait for the next page that does
// asks for that page (nextPageNeeded()) and holds on meanwhile.
class PageKeyHandOver final : public QObject {
    Q_OBJECT
public:
    // A page that has not answered by then is given the keys as they are.
    static constexpr std::chrono::milliseconds answerBound{5000};
    // More than a writer types before a page answers, and some minutes of
    // typing while no page is there.
    static constexpr qsizetype maxHeldEvents = 8192;

    // Watches the web view's widget for keys; the fence learns of every key
    // held, so that a flush asked meanwhile waits for it.
    PageKeyHandOver(QWidget* view, PageInputFence* fence);

    // Holds what comes for the page from now, behind `first`; the number
    // the page answers with once its caret is in place. A hand-over begun
    // while one waits holds on until the page answers the later one.
    qint64 begin(QList<std::shared_ptr<const QEvent>> first);
    // The page carried out the hand-over `id`.
    void answered(qint64 id);
    // No answer is coming (no page, or a new one): what is held goes now.
    void deliver();
    // The page went: everything for the view (the page's own widget, the
    // view, the widget of the page that comes) is held until begin() is
    // called for the page that replaces it, with no bound meanwhile.
    void holdForNextPage();
    // Puts `events` before everything held, while waiting for the next page.
    void putFirst(QList<std::shared_ptr<const QEvent>> events);
    bool isHolding() const { return m_holding; }
    bool holdsAny() const { return !m_held.isEmpty(); }
    bool isWaitingForNextPage() const { return m_waitingForPage; }

signals:
    // What was held went to the page.
    void delivered();
    // The first event is held while waiting for the next page.
    void heldForNextPage();
    // So much waits for a page that is not there that it must come now.
    void nextPageNeeded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* keyTarget() const;
    // Holds the event; false when the hand-over is full and gave the page
    // what it held instead (the event then goes on its way).
    bool hold(const QEvent& event);
    void watch(QWidget* target);
    void stopWatching();
    bool isForTheView(QObject* receiver) const;

    QWidget* m_view;
    QPointer<PageInputFence> m_fence;
    QPointer<QWidget> m_watched;
    QList<std::shared_ptr<const QEvent>> m_held;
    qint64 m_latest = 0;
    bool m_holding = false;
    bool m_waitingForPage = false;
    bool m_askedForPage = false;
    QTimer m_bound;
};
