#pragma once

#include "Tips.h"

#include <QFrame>
#include <QPointer>

class QLabel;
class QPushButton;
class QToolButton;

// One tip on screen: its symbol, title, message and action, and a close
// button. As a popover it lies in its window under the widget it explains,
// with an arrow pointing up at it; inline it is laid out by its parent. A
// tip never takes the keyboard focus from the writing.
class TipFrame : public QFrame {
    Q_OBJECT
public:
    enum class Style { popover, inline_ };

    TipFrame(Tip tip, Style style, QWidget* parent = nullptr);

    Tip tip() const { return m_tip; }
    Style style() const { return m_style; }
    QString titleText() const;
    QString messageText() const;
    QPushButton* actionButton() const { return m_action; }
    QToolButton* closeButton() const { return m_close; }

    // Inline, as wide as it may be, up to 460.
    QSize sizeHint() const override;

    // A popover follows its anchor, in the anchor's window.
    void setAnchor(QWidget* anchor);
    QWidget* anchor() const { return m_anchor; }
    // Where the arrow's tip is, in the frame's coordinates.
    QPoint arrowTip() const;

signals:
    void actionTriggered();
    // The tip came on screen.
    void appeared();
    // The writer closed the tip: it goes for good.
    void closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    Tip m_tip;
    Style m_style;
    QLabel* m_title;
    QLabel* m_message;
    QPushButton* m_action;
    QToolButton* m_close;
    QPointer<QWidget> m_anchor;
    int m_arrowX = 0;
};
