/*
 * Builds a fixed-width dialog with a star, a title, a short message and two buttons. The caller
 * supplies both the address and the function that opens it, so the dialog opens nothing by itself.
 * Its result tells the two answers apart: accepted after the review button, rejected after the
 * other.
 */
#include "ReviewRequestDialog.h"

#include "ProminentButton.h"
#include "SymbolIcons.h"
#include "TextStyles.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ReviewRequestDialog::ReviewRequestDialog(QUrl reviewURL, OpenURL openURL, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Enjoying Tarnwicket?"));
    setFixedWidth(380);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 20);
    layout->setSpacing(10);

    auto* icon = new QLabel(this);
    icon->setPixmap(SymbolIcons::pixmap(QStringLiteral("star.fill"), 36, QColor(0xF2, 0xB1, 0x00), devicePixelRatioF()));
    icon->setAlignment(Qt::AlignHCenter);
    layout->addWidget(icon);

    auto* title = new QLabel(tr("Enjoying Tarnwicket?"), this);
    TextStyles::apply(title, TextStyle::headline);
    title->setAlignment(Qt::AlignHCenter);
    layout->addWidget(title);

    auto* message = new QLabel(tr("A short review on Tarnwicket's web page helps other writers find it."), this);
    message->setWordWrap(true);
    message->setAlignment(Qt::AlignHCenter);
    TextStyles::apply(message, TextStyle::subheadline);
    TextStyles::setTextTone(message, TextTone::secondary);
    layout->addWidget(message);
    layout->addSpacing(8);

    m_notNow = new QPushButton(tr("Not Now"), this);
    m_write = new QPushButton(tr("Write a Review…"), this);
    // Return presses this button.
    m_write->setDefault(true);
    ProminentButton::apply(m_write);
    connect(m_notNow, &QPushButton::clicked, this, &QDialog::reject);
    // The address and the function are moved into the handler, since the constructor's parameters
    // are gone by the time of the click.
    connect(m_write, &QPushButton::clicked, this, [this, reviewURL = std::move(reviewURL), openURL = std::move(openURL)] {
        // Calling an empty std::function throws, so without one the dialog is just accepted.
        if (openURL)
            openURL(reviewURL);
        accept();
    });
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(m_notNow);
    buttons->addWidget(m_write);
    layout->addLayout(buttons);
}
