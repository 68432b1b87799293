#pragma once

#include <QObject>

#include <functional>

class QAbstractItemView;
class QWidget;

// A list the writer moves through with the keys. While the last key the list
// heard moved its current row, and no click came since, what comes up because
// of that move (a sheet opening in the editor) leaves the keyboard with the
// list, so the next arrow key moves on again; Return hands the keyboard on,
// when the list's owner says where to.
class KeyboardBrowsing final : public QObject {
    Q_OBJECT
public:
    // Watches the list for as long as it lives; `onReturn`, when given, runs
    // for Return or Enter pressed in the list, which then hears no more of it.
    static void watch(QAbstractItemView* list, std::function<void()> onReturn = {});
    // Whether `focus` is a watched list the writer is moving through with keys.
    static bool holdsKeys(const QWidget* focus);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    KeyboardBrowsing(QAbstractItemView* list, std::function<void()> onReturn);

    QAbstractItemView* m_list;
    std::function<void()> m_onReturn;
    bool m_browsing = false;
};
