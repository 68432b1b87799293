/*
 * Shows that an export is running and, after a cancel, the message about it, led by the
 * dispatcher's signals. showWorking() and showCancelled() each set every changing part, so they
 * can follow one another in any order. Whether Close is visible doubles as the state that tells a
 * message still to be read from plain progress.
 */
#include "ExportProgressWindow.h"

#include "ExportDispatcher.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

ExportProgressWindow::ExportProgressWindow(ExportDispatcher& dispatcher, QWidget* parent)
    : QDialog(parent)
    , m_text(new QLabel)
    , m_bar(new QProgressBar)
    , m_cancel(new QPushButton(tr("Cancel")))
    , m_close(new QPushButton(tr("Close")))
{
    // Not modal and never active: keys typed on go where the writer typed
    // them, and a space or Return never presses Cancel.
    setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(tr("Export"));
    setMinimumWidth(360);
    m_text->setWordWrap(true);
    m_bar->setRange(0, 0);  // busy: the end cannot be told in advance
    m_bar->setTextVisible(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {m_cancel, m_close}) {
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    m_close->hide();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->addWidget(m_text);
    layout->addWidget(m_bar);
    layout->addLayout(buttons);

    connect(&dispatcher, &ExportDispatcher::progressShown, this, &ExportProgressWindow::showWorking);
    // The end of the progress must not take away a cancel message, which stays until Close is
    // pressed.
    connect(&dispatcher, &ExportDispatcher::progressHidden, this, [this] {
        if (!m_close->isVisible())
            hide();
    });
    connect(&dispatcher, &ExportDispatcher::cancelled, this, &ExportProgressWindow::showCancelled);
    // Cancel only asks the dispatcher; the window changes when the cancelled signal comes back.
    connect(m_cancel, &QPushButton::clicked, &dispatcher, &ExportDispatcher::cancel);
    connect(m_close, &QPushButton::clicked, this, &QWidget::hide);
}

// Brings back the bar and Cancel that showCancelled() hid, so one window serves export after
// export.
void ExportProgressWindow::showWorking(const QString& text)
{
    m_text->setText(text);
    m_bar->show();
    m_cancel->show();
    m_close->hide();
    show();
}

void ExportProgressWindow::showCancelled(const QString& text)
{
    m_text->setText(text);
    m_bar->hide();
    m_cancel->hide();
    m_close->show();
    show();
}

QString ExportProgressWindow::text() const
{
    return m_text->text();
}
