#pragma once

#include <QList>
#include <QObject>

#include <deque>
#include <memory>

class QEvent;
class QWidget;

// Keeps the order between what the writer typed into a web view and a
// flush asked a moment later. The engine hands keys and input-method text to
// the page on a channel of their own, apart from the scripts the bridge
// runs, so a script can reach the page before keys already sent. This
// watches the view's widget that takes the keys and, when any went to it
// since the last fence, sends it one more key the page knows as the fence:
// it travels behind them.
//
// It also keeps what it watched go to the page that the page has not yet
// reported: the page counts the fences it has had and the key presses since
// the last one, as this counts them, and each of its reports says where it
// stood (noteReported()). Should the page's renderer end, what it had not
// reported goes into the page that replaces it (takeUnreported()).
class PageInputFence final : public QObject {
    Q_OBJECT
public:
    using Event = std::shared_ptr<const QEvent>;
    // More than a writer types into a page that reports nothing for hours;
    // past it the oldest are let go, with a log line.
    static constexpr std::size_t maxUnreported = 65536;

    // Watches the view's widgets, those it makes later included.
    explicit PageInputFence(QWidget* view);

    // Sends the fence key when keys or text went to the page since the last
    // one; false when none did (or the view has no widget for keys yet).
    bool send();
    // Keys on their way to the page are held back for a moment (the
    // keyboard being handed over): they count as sent, and a fence sent
    // meanwhile waits behind them.
    void noteHeldInput() { m_inputSinceFence = true; }

    // A new page: it counts its fences and keys from the start.
    void startPage();
    // The page's text as the host holds it covers every key up to the
    // `keys`-th key press after its `fences`-th fence.
    void noteReported(qint64 fences, qint64 keys);
    // What went to the page and is not covered, in order; it is forgotten here.
    QList<Event> takeUnreported();
    bool hasUnreported() const { return !m_journal.empty(); }
    // How many events went to this page so far, and how many of them its
    // reports cover: what went before a moment is covered once the second
    // reaches the first's figure then.
    qint64 sentCount() const { return m_sentTotal; }
    qint64 coveredCount() const { return m_coveredTotal; }

signals:
    // The reports came to cover what went to the page up to a new point.
    void covered();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* keyTarget() const;
    // Forgets the oldest event kept, counting it as covered.
    void letGoFirst();

    struct Entry {
        Event event;
        qint64 fence = 0;  // the fences sent before it
        bool isKeyPress = false;
    };
    bool m_inputSinceFence = false;
    bool m_sending = false;
    qint64 m_fencesSent = 0;
    // The fence the journal was last let go up to, and the key presses
    // after it let go since.
    qint64 m_coveredFence = 0;
    qint64 m_coveredPresses = 0;
    qint64 m_sentTotal = 0;
    qint64 m_coveredTotal = 0;
    std::deque<Entry> m_journal;
};
