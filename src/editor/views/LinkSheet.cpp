/*
 * Builds the link dialog: the constructor makes the fields and buttons, then prefill() sets the
 * starting address and the focus. Each change of the URL field decides anew whether the confirm
 * button is enabled. Updating and removing both call m_onApply first and then accept(), which
 * closes through done(), where the keyboard is handed back.
 */
#include "LinkSheet.h"

#include "KeyboardBackAfterBox.h"
#include "LinkSheetRules.h"
#include "SheetParts.h"

#include <QClipboard>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

LinkSheet::LinkSheet(const QString& href, bool hasSelection, OnApply onApply, QWidget* parent)
    : QDialog(parent), m_href(href), m_hasSelection(hasSelection), m_onApply(std::move(onApply))
{
    const bool isNew = m_href.isEmpty();
    QVBoxLayout* column = SheetParts::makeColumn(*this, 16, isNew ? tr("Add Link") : tr("Edit Link"));

    auto* form = new QFormLayout;
    if (isNewLinkWithoutSelection()) {
        m_text = new QLineEdit(this);
        m_text->setObjectName(QStringLiteral("text"));
        m_text->setPlaceholderText(tr("Link text"));
        form->addRow(tr("Text"), m_text);
    }
    m_url = new QLineEdit(this);
    m_url->setObjectName(QStringLiteral("url"));
    m_url->setPlaceholderText(QStringLiteral("example.com"));
    form->addRow(tr("URL"), m_url);
    column->addLayout(form);

    m_confirm = SheetParts::addButtonRow(*this, *column, isNew ? QString() : tr("Remove Link"), [this] { removeLink(); },
                                         isNew ? tr("Add Link") : tr("Update"), [this] { apply(); });
    connect(m_url, &QLineEdit::textChanged, this,
            [this](const QString& url) { m_confirm->setEnabled(LinkSheetRules::normalizedURL(url).has_value()); });

    prefill();
}

std::optional<QString> LinkSheet::pasteboardLink()
{
    return LinkSheetRules::pasteboardLink(QGuiApplication::clipboard()->text());
}

bool LinkSheet::isNewLinkWithoutSelection() const
{
    return m_href.isEmpty() && !m_hasSelection;
}

void LinkSheet::prefill()
{
    // An existing address wins; the clipboard is consulted only for a new link.
    m_url->setText(m_href.isEmpty() ? pasteboardLink().value_or(QString()) : m_href);
    // setText() signals only a real change, so an empty prefill would not run the connected check;
    // the button's state is set here for that case.
    m_confirm->setEnabled(LinkSheetRules::normalizedURL(m_url->text()).has_value());
    if (m_text)
        m_text->setFocus();
    else
        m_url->setFocus();
}

void LinkSheet::done(int result)
{
    KeyboardBackAfterBox::answering(this);
    QDialog::done(result);
}

void LinkSheet::apply()
{
    const auto href = LinkSheetRules::normalizedURL(m_url->text());
    // An address that cannot be normalised leaves the sheet open and reports nothing.
    if (!href)
        return;
    // Stays without a value when there is no text field; a field left blank gives an empty string
    // instead, so the receiver can tell the two apart.
    std::optional<QString> linkText;
    if (m_text)
        linkText = m_text->text().trimmed();
    m_onApply(*href, linkText);
    accept();
}

void LinkSheet::removeLink()
{
    m_onApply(QString(), std::nullopt);
    accept();
}
