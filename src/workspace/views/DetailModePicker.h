#pragma once

#include <QWidget>

class QToolButton;

// The two-segment control that switches the window's detail column between
// the editor and the index cards. It keeps no state: it reads the mode and
// whether cards can be shown from the window context and hands a choice to
// the context's setDetailMode, nothing else.
class DetailModePicker final : public QWidget {
    Q_OBJECT

public:
    explicit DetailModePicker(QWidget* parent = nullptr);

    QToolButton* editorButton() const { return m_editor; }
    QToolButton* cardsButton() const { return m_cards; }

protected:
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void follow();
    void refresh();
    void choose(bool cards);

    QToolButton* m_editor;
    QToolButton* m_cards;
    QMetaObject::Connection m_modeConnection;
    QMetaObject::Connection m_canShowConnection;
};
