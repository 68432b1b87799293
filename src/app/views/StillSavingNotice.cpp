/*
 * A message box whose one button calls the given quitNow, and which filters key presses and close
 * requests so that the writer can't dismiss it by Escape or the window frame.
 */
#include "StillSavingNotice.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>

StillSavingNotice::StillSavingNotice(std::function<void()> quitNow, QWidget* parent)
    : QMessageBox(QMessageBox::Information, tr("Quitting Tarnwicket"), tr("Saving your last change…"),
                  QMessageBox::NoButton, parent)
{
    setInformativeText(tr("The editor is still taking in what you did last. Tarnwicket quits as soon as it is saved."));
    QPushButton* now = addButton(tr("Quit Now"), QMessageBox::DestructiveRole);
    connect(now, &QPushButton::clicked, this, [quitNow = std::move(quitNow)] { quitNow(); });
    // The other windows stay usable while the notice is up.
    setWindowModality(Qt::NonModal);
}

void StillSavingNotice::keyPressEvent(QKeyEvent* event)
{
    // A message box takes its only button for Escape.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QMessageBox::keyPressEvent(event);
}

void StillSavingNotice::closeEvent(QCloseEvent* event)
{
    // Closed by the program as it ends; never by the writer.
    if (event->spontaneous()) {
        // Spontaneous events come from the window system, such as a click on the close button; a
        // close() called by the program gets through.
        event->ignore();
        return;
    }
    QMessageBox::closeEvent(event);
}
