#include "ExportProgressWindow.h"

#include "ExportDispatcher.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

ExportProgressWindow::ExportProgressWindow(ExportDispatcher& dispatcher, QWidget* parent)
    : QDialog(parent), m_text(new QLabel)
{
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(tr("Export"));
    setMinimumWidth(360);
    auto* bar = new QProgressBar;
    bar->setRange(0, 0);  // busy: the end cannot be told in advance
    bar->setTextVisible(false);
    auto* cancel = new QPushButton(tr("Cancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->addWidget(m_text);
    layout->addWidget(bar);
    layout->addLayout(buttons);

    connect(&dispatcher, &ExportDispatcher::progressShown, this, [this](const QString& text) {
        m_text->setText(text);
        show();
    });
    connect(&dispatcher, &ExportDispatcher::progressHidden, this, &QWidget::hide);
    connect(cancel, &QPushButton::clicked, &dispatcher, &ExportDispatcher::cancel);
    connect(this, &QDialog::rejected, &dispatcher, &ExportDispatcher::cancel);  // Escape
}

QString ExportProgressWindow::text() const
{
    return m_text->text();
}
