/*
 * Keeps the tips of a window in step with the tip centre and with the widgets they point at.
 * Changes in the centre or the content, and anchors being shown or hidden, all lead to
 * scheduleRefresh, which merges them into one refresh that creates, moves or deletes the two
 * popovers. Typewriter frames go another way: editors make them through the callbacks of
 * editorTips, and follow ties each one to the centre directly.
 */
#include "WindowTips.h"

#include "DetailModePicker.h"
#include "MainWindow.h"
#include "TipCentre.h"
#include "TipFrame.h"

#include <QEvent>
#include <QTimer>

// Being a child of the window, this object is deleted with it; the centre is held by reference and
// must outlive it.
WindowTips::WindowTips(TipCentre& centre, MainWindow& window)
    : QObject(&window)
    , m_centre(centre)
    , m_window(window)
{
    connect(&centre, &TipCentre::changed, this, &WindowTips::scheduleRefresh);
    connect(&window.content(), &ContentView::changed, this, &WindowTips::scheduleRefresh);
    scheduleRefresh();
}

EditorView::Tips WindowTips::editorTips()
{
    EditorView::Tips tips;
    // An editor may still hold these callbacks after this object is gone; the guarded pointer then
    // makes them do nothing or return null.
    QPointer<WindowTips> self(this);
    tips.typewriterTipView = [self](QWidget* parent, std::function<void()> turnOnTypewriter) -> QWidget* {
        if (!self)
            return nullptr;
        auto* frame = new TipFrame(Tip::typewriter, TipFrame::Style::inline_, parent);
        connect(frame, &TipFrame::actionTriggered, frame, std::move(turnOnTypewriter));
        self->follow(frame);
        return frame;
    };
    tips.invalidateTypewriterTip = [self] {
        if (self)
            self->m_centre.invalidate(Tip::typewriter);
    };
    return tips;
}

// A frame shows while the centre allows it, retires its tip when closed and
// counts as seen once on screen.
void WindowTips::follow(TipFrame* frame)
{
    const Tip tip = frame->tip();
    const auto update = [this, frame, tip] { frame->setVisible(m_centre.mayShow(tip)); };
    // The frame is the context, so its bare pointer in the lambda is not used once the frame is
    // deleted.
    connect(&m_centre, &TipCentre::changed, frame, update);
    connect(frame, &TipFrame::closed, this, [this, tip] { m_centre.invalidate(tip); });
    connect(frame, &TipFrame::appeared, this, [this, tip] { m_centre.markShown(tip); });
    update();
}

void WindowTips::scheduleRefresh()
{
    if (m_refreshQueued)
        return;
    m_refreshQueued = true;
    // The zero timer waits for the running handlers to return. A refresh may delete a popover,
    // which must not happen inside a signal that popover is sending. The flag is cleared first, so
    // a change made during the refresh queues another.
    QTimer::singleShot(0, this, [this] {
        m_refreshQueued = false;
        refresh();
    });
}

void WindowTips::refresh()
{
    refreshPopover(Tip::editorOnly);
    refreshPopover(Tip::indexCards);
}

// The visible widget the tip explains, else any of them.
QWidget* WindowTips::anchorFor(Tip tip)
{
    QList<QWidget*> candidates;
    if (tip == Tip::editorOnly) {
        candidates = m_window.findChildren<QWidget*>(editorOnlyAnchor);
    } else {
        // The editor's picker only: over a board already on screen, or beside
        // several selected sheets, the tip has nothing to offer.
        for (EditorView* editor : m_window.findChildren<EditorView*>()) {
            for (DetailModePicker* picker : editor->findChildren<DetailModePicker*>())
                candidates.append(picker);
        }
    }
    QWidget* shown = nullptr;
    // The loop goes on after a visible candidate is found, so that the others are watched too.
    for (QWidget* candidate : std::as_const(candidates)) {
        // An anchor that shows or hides later asks again.
        if (!m_watchedAnchors.contains(candidate)) {
            m_watchedAnchors.insert(candidate);
            candidate->installEventFilter(this);
            // The pointer serves only as a key here; dropping it lets a later widget at the same
            // address be watched.
            connect(candidate, &QObject::destroyed, this, [this, candidate] { m_watchedAnchors.remove(candidate); });
        }
        // This asks only about hiding below the window, so a window not yet shown still yields its
        // anchor.
        if (!shown && candidate->isVisibleTo(&m_window))
            shown = candidate;
    }
    // Null when no candidate is shown, and refreshPopover then deletes the popover.
    return shown;
}

void WindowTips::refreshPopover(Tip tip)
{
    QWidget* anchor = anchorFor(tip);
    const bool wanted = anchor && m_centre.mayShow(tip);
    QPointer<TipFrame>& frame = m_popovers[tip];
    if (!wanted) {
        delete frame.data();
        return;
    }
    if (!frame) {
        frame = new TipFrame(tip, TipFrame::Style::popover, &m_window);
        connect(frame, &TipFrame::actionTriggered, this, [this, tip] { perform(tip); });
        connect(frame, &TipFrame::closed, this, [this, tip] { m_centre.invalidate(tip); });
        connect(frame, &TipFrame::appeared, this, [this, tip] { m_centre.markShown(tip); });
    }
    // Set at every refresh, since the visible anchor may now be another widget.
    frame->setAnchor(anchor);
    frame->show();
}

bool WindowTips::eventFilter(QObject* watched, QEvent* event)
{
    // The filter runs before the widget handles the event, so the visibility is read later, in the
    // queued refresh.
    if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) && m_watchedAnchors.contains(watched))
        scheduleRefresh();
    return QObject::eventFilter(watched, event);
}

void WindowTips::perform(Tip tip)
{
    ContentView& content = m_window.content();
    // The typewriter tip has no branch, as its frame calls the editor's own callback.
    if (tip == Tip::editorOnly)
        content.applyColumnLayout(ColumnLayout::editorOnly);
    else if (tip == Tip::indexCards)
        content.setDetailMode(DetailMode::cards);
}
