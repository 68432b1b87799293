#pragma once

#include <QObject>

class QWidget;

// Keeps the order between what the writer typed into a web view and a
// flush asked a moment later. The engine hands keys and input-method text to
// the page on a channel of their own, apart from the scripts the bridge
// runs, so a script can reach the page before keys already sent. This
// watches the view's widget that takes the keys and, when any went to it
// since the last fence, sends it one more key the page knows as the fence:
// it travels behind them.
class PageInputFence final : public QObject {
    Q_OBJECT
public:
    // Watches the view's widgets, those it makes later included.
    explicit PageInputFence(QWidget* view);

    // Sends the fence key when keys or text went to the page since the last
    // one; false when none did (or the view has no widget for keys yet).
    bool send();
    // Keys on their way to the page are held back for a moment (the
    // keyboard being handed over): they count as sent, and a fence sent
    // meanwhile waits behind them.
    void noteHeldInput() { m_inputSinceFence = true; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* keyTarget() const;

    bool m_inputSinceFence = false;
    bool m_sending = false;
};
