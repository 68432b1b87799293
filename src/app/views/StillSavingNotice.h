#pragma once

#include <QMessageBox>

#include <functional>

// "Saving your last change…" while a quit waits for an editor page at work.
// Only its Quit Now stops the wait: Escape and the window's close button
// leave it on screen, since the change it waits for would be thrown away.
class StillSavingNotice final : public QMessageBox {
    Q_OBJECT
public:
    StillSavingNotice(std::function<void()> quitNow, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};
