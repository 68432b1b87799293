/*
 * Edits a copy of the author's contact details and saves it on request. The fields are the only
 * draft; Done follows the legal name, and finish saves first, then announces the contact and
 * closes, so a listener hears only of details that were stored.
 */
#include "ManuscriptAuthorSheet.h"

#include "TextStyles.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// True at the first character that is neither a space nor a tab: an empty name or two spaces fail,
// while a space followed by A passes.
bool hasLegalName(const QString& name)
{
    for (const QChar c : name) {
        if (c != u' ' && c != u'\t')
            return true;
    }
    return false;
}

}  // namespace

ManuscriptAuthorSheet::ManuscriptAuthorSheet(const ManuscriptContact& contact, UserDefaults& defaults, QWidget* parent)
    : QDialog(parent),
      m_defaults(defaults),
      m_legalName(new QLineEdit(contact.legalName)),
      m_address(new QPlainTextEdit(contact.address)),
      m_phone(new QLineEdit(contact.phone)),
      m_email(new QLineEdit(contact.email)),
      m_done(new QPushButton(tr("Done"))),
      m_error(new QLabel)
{
    setWindowTitle(tr("Author Details"));
    setWindowModality(Qt::WindowModal);
    setFixedWidth(420);

    auto* heading = new QLabel(tr("Author Details"));
    TextStyles::apply(heading, TextStyle::headline);
    auto* explanation = new QLabel(
        tr("Shown at the top of a manuscript\u2019s first page, as agents and editors expect. Kept on this computer."));
    explanation->setWordWrap(true);
    TextStyles::apply(explanation, TextStyle::callout);
    TextStyles::setTextTone(explanation, TextTone::secondary);

    m_address->setFixedHeight(54);
    // Tab moves on to the phone field instead of typing a tab into the address.
    m_address->setTabChangesFocus(true);
    auto* form = new QFormLayout;
    form->addRow(tr("Legal name"), m_legalName);
    form->addRow(tr("Address"), m_address);
    form->addRow(tr("Phone"), m_phone);
    form->addRow(tr("Email"), m_email);

    m_error->setWordWrap(true);
    m_error->setTextInteractionFlags(Qt::TextSelectableByMouse);
    TextStyles::apply(m_error, TextStyle::callout);
    TextStyles::setTextColor(m_error, QColor(255, 59, 48));
    // Takes no room until finish has an error to show.
    m_error->setVisible(false);

    auto* cancel = new QPushButton(tr("Cancel"));
    m_done->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(m_done);

    auto* headingColumn = new QVBoxLayout;
    headingColumn->setSpacing(4);
    headingColumn->addWidget(heading);
    headingColumn->addWidget(explanation);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(14);
    layout->addLayout(headingColumn);
    layout->addLayout(form);
    layout->addWidget(m_error);
    layout->addLayout(buttons);

    // textChanged reports changes from code as well as typing, but not the text given at
    // construction, hence the direct updateDone call below.
    connect(m_legalName, &QLineEdit::textChanged, this, &ManuscriptAuthorSheet::updateDone);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_done, &QPushButton::clicked, this, &ManuscriptAuthorSheet::finish);
    updateDone();
}

ManuscriptContact ManuscriptAuthorSheet::draft() const
{
    return {m_legalName->text(), m_address->toPlainText(), m_phone->text(), m_email->text()};
}

void ManuscriptAuthorSheet::updateDone()
{
    m_done->setEnabled(hasLegalName(m_legalName->text()));
}

void ManuscriptAuthorSheet::finish()
{
    // Keeps the legal name rule even if finish is reached other than by the button.
    if (!m_done->isEnabled())
        return;
    const ManuscriptContact contact = draft();
    // A failed save returns before the signal and accept, so the typed text stays for another try;
    // a second failure replaces the message.
    if (const AtomicFile::Result saved = ManuscriptContact::save(contact, m_defaults); !saved) {
        m_error->setText(tr("Your details couldn\u2019t be saved: %1").arg(saved.error));
        m_error->setVisible(true);
        return;
    }
    // Passes on the same copy that was saved, not a fresh reading of the fields.
    emit contactSaved(contact);
    accept();
}
