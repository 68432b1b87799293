/*
 * Lays out a dialog of two pages, the form and the thanks, and shows one at a time. Edits go
 * straight to FeedbackForm, which holds the texts and the sending status; its changed signal calls
 * refresh(), which sets the button, spinner and failure text from that status. Once the status is
 * sent, the thanks replace the form, and nothing here switches back.
 */
#include "FeedbackSheet.h"

#include "BusyIndicator.h"
#include "ProminentButton.h"
#include "SymbolIcons.h"
#include "TextStyles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel* fieldLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = TextStyles::font(TextStyle::subheadline);
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    return label;
}

// A text that grows downwards, three lines high.
QPlainTextEdit* threeLineField(QWidget* parent)
{
    auto* field = new QPlainTextEdit(parent);
    // Tab moves on to the next field instead of typing a tab character.
    field->setTabChangesFocus(true);
    const QFontMetrics metrics(field->font());
    // Frame and document margin count twice, for top and bottom. With a line spacing of 17, a
    // frame of 1 and a margin of 4, the height is 3 * 17 + 2 + 8 = 61. The height is fixed, so
    // longer text scrolls.
    const int frame = 2 * field->frameWidth() + static_cast<int>(2 * field->document()->documentMargin());
    field->setFixedHeight(3 * metrics.lineSpacing() + frame);
    return field;
}

}  // namespace

FeedbackSheet::FeedbackSheet(QUrl endpoint, QNetworkAccessManager& network, QWidget* parent)
    : QDialog(parent)
    , m_form(new FeedbackForm(std::move(endpoint), network, this))
{
    setWindowTitle(tr("Send Feedback"));
    setFixedWidth(460);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(16);

    auto* title = new QLabel(tr("Send Feedback"), this);
    QFont titleFont = TextStyles::font(TextStyle::title2);
    titleFont.setBold(true);
    title->setFont(titleFont);
    layout->addWidget(title);
    auto* subtitle = new QLabel(tr("Found a bug or have an idea? We read every message."), this);
    TextStyles::apply(subtitle, TextStyle::subheadline);
    TextStyles::setTextTone(subtitle, TextTone::secondary);
    layout->addWidget(subtitle);

    // Both pages must be made before the first refresh(), which uses their widgets unchecked. That
    // call also gives Send its first state and hides the spinner and the failure text.
    m_formPage = makeForm();
    m_thanksPage = makeThanks();
    m_thanksPage->hide();
    layout->addWidget(m_formPage);
    layout->addWidget(m_thanksPage);

    connect(m_form, &FeedbackForm::changed, this, &FeedbackSheet::refresh);
    refresh();
    m_what->setFocus();
}

QWidget* FeedbackSheet::makeForm()
{
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    const auto field = [page, column](const QString& label, QWidget* input) {
        auto* block = new QVBoxLayout();
        block->setSpacing(4);
        block->addWidget(fieldLabel(label, page));
        block->addWidget(input);
        column->addLayout(block);
    };
    m_what = threeLineField(page);
    m_suggestion = threeLineField(page);
    m_email = new QLineEdit(page);
    field(tr("What happened?"), m_what);
    field(tr("Any suggestions?"), m_suggestion);
    field(tr("Your email (optional)"), m_email);
    // QPlainTextEdit's textChanged carries no text, so the handler fetches it; QLineEdit's does,
    // and can be connected directly to the setter.
    connect(m_what, &QPlainTextEdit::textChanged, this, [this] { m_form->setWhat(m_what->toPlainText()); });
    connect(m_suggestion, &QPlainTextEdit::textChanged, this,
            [this] { m_form->setSuggestion(m_suggestion->toPlainText()); });
    connect(m_email, &QLineEdit::textChanged, m_form, &FeedbackForm::setEmail);

    m_noAddress = new QLabel(tr("This copy of Tarnwicket has no feedback address, so nothing can be sent."), page);
    m_noAddress->setWordWrap(true);
    TextStyles::apply(m_noAddress, TextStyle::caption1);
    TextStyles::setTextTone(m_noAddress, TextTone::secondary);
    // Set once here and not touched by refresh(), as the endpoint is given at construction.
    m_noAddress->setVisible(!m_form->hasEndpoint());
    column->addWidget(m_noAddress);

    m_failure = new QLabel(page);
    m_failure->setWordWrap(true);
    TextStyles::apply(m_failure, TextStyle::caption1);
    TextStyles::setTextColor(m_failure, QColor(0xD7, 0x26, 0x1E));
    column->addWidget(m_failure);

    m_cancel = new QPushButton(tr("Cancel"), page);
    // Push buttons in a dialog are auto-default, so Cancel would take over the Enter key while it
    // has the focus. This leaves Enter with Send.
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_send = new QPushButton(tr("Send"), page);
    m_send->setDefault(true);
    ProminentButton::apply(m_send);
    // Measured while the button still says "Send": refresh() empties the text during sending, and
    // the button would otherwise shrink around the spinner.
    m_send->setMinimumWidth(m_send->sizeHint().width() + 16);
    m_busy = new BusyIndicator(m_send);
    m_busy->setColor(Qt::white);
    auto* inside = new QHBoxLayout(m_send);
    inside->setContentsMargins(0, 0, 0, 0);
    inside->addWidget(m_busy, 0, Qt::AlignCenter);
    connect(m_send, &QPushButton::clicked, m_form, &FeedbackForm::send);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_send);
    column->addLayout(buttons);
    return page;
}

QWidget* FeedbackSheet::makeThanks()
{
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(12);
    auto* check = new QLabel(page);
    // Drawn for the screen's pixel ratio at the time the page is made, since a pixmap does not
    // scale by itself.
    check->setPixmap(SymbolIcons::pixmap(QStringLiteral("checkmark.circle.fill"), 36, QColor(0x28, 0xA7, 0x45),
                                         devicePixelRatioF()));
    column->addWidget(check, 0, Qt::AlignHCenter);
    auto* thanks = new QLabel(tr("Thank you for your feedback!"), page);
    TextStyles::apply(thanks, TextStyle::headline);
    column->addWidget(thanks, 0, Qt::AlignHCenter);
    m_close = new QPushButton(tr("Close"), page);
    ProminentButton::apply(m_close);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    column->addWidget(m_close, 0, Qt::AlignHCenter);
    return page;
}

bool FeedbackSheet::showsThanks() const
{
    // isHidden() tells whether the page itself was hidden. isVisible() would also be false while
    // the dialog is not yet on screen.
    return !m_thanksPage->isHidden();
}

void FeedbackSheet::refresh()
{
    using Kind = FeedbackForm::Status::Kind;
    const FeedbackForm::Status status = m_form->status();
    if (status.kind == Kind::sent) {
        m_formPage->hide();
        m_thanksPage->show();
        // Moves the Enter key from the hidden Send button to Close.
        m_close->setDefault(true);
        m_close->setFocus();
        // Lets the dialog shrink to the shorter page; its width stays fixed.
        adjustSize();
        return;
    }
    const bool sending = status.kind == Kind::sending;
    // Disabled during sending as well, so a second click cannot start another request while one is
    // under way.
    m_send->setEnabled(m_form->canSend() && !sending);
    m_send->setText(sending ? QString() : tr("Send"));
    m_busy->setVisible(sending);
    // Any status other than failed clears the message, so an old failure does not stay on screen
    // during a new attempt.
    m_failure->setText(status.kind == Kind::failed ? status.message : QString());
    m_failure->setVisible(status.kind == Kind::failed);
}
