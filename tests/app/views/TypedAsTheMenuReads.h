#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>

#include <functional>
#include <utility>

// Types on from inside a menu's reading of the key that closes it: the keys
// reach the desktop while the menu still holds the keyboard, and the program
// reads them only once the menu has gone, as a busy machine does. Armed for
// one key at a time.
class TypedAsTheMenuReads final : public QObject {
public:
    ~TypedAsTheMenuReads() override { qApp->removeEventFilter(this); }

    void arm(int closingKey, std::function<void()> typeOn)
    {
        m_key = closingKey;
        m_typeOn = std::move(typeOn);
        m_typed = false;
        qApp->installEventFilter(this);
    }
    // Whether the menu read its closing key, and the keys were typed.
    bool typed() const { return m_typed; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (m_typeOn && event->type() == QEvent::KeyPress && qobject_cast<QMenu*>(watched)
            && static_cast<QKeyEvent*>(event)->key() == m_key) {
            qApp->removeEventFilter(this);
            m_typed = true;
            std::exchange(m_typeOn, {})();
        }
        return false;
    }

private:
    int m_key = 0;
    std::function<void()> m_typeOn;
    bool m_typed = false;
};
