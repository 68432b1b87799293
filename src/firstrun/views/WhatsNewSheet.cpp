/*
 * Lays out the entries of WhatsNew::items() in a dialog with a fixed title above, a scrolling list
 * between and the button below. The entries are split into new and older ones, each group keeping
 * its order, and row() builds the widget for each. All of this happens once in the constructor, so
 * an open sheet does not follow later changes.
 */
#include "WhatsNewSheet.h"

#include "ProminentButton.h"
#include "SymbolIcons.h"
#include "TextStyles.h"
#include "WhatsNew.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

QFrame* divider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setForegroundRole(QPalette::Mid);
    return line;
}

// Lays out the symbol on the left and the title over the body on the right; emphasis changes the
// fonts, the symbol's size and its tone.
QWidget* row(const WhatsNew::Item& item, bool emphasised, QWidget* parent)
{
    auto* widget = new QWidget(parent);
    widget->setObjectName(QStringLiteral("whats-new-row"));
    // A screen reader gets the title and body as one name for the whole row.
    widget->setAccessibleName(item.title + QLatin1Char('\n') + item.body);
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);

    const TextStyle symbolStyle = emphasised ? TextStyle::title1 : TextStyle::title3;
    // The symbol is as high as a text line of its style, so it scales with the fonts, while the
    // fixed column of 40 keeps all titles aligned.
    const int symbolSize = QFontMetrics(TextStyles::font(symbolStyle)).height();
    auto* symbol = new QLabel(widget);
    symbol->setFixedWidth(40);
    symbol->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    SymbolIcons::setSymbol(symbol, item.symbol, symbolSize, emphasised ? TextTone::accent : TextTone::secondary);
    layout->addWidget(symbol, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout();
    texts->setSpacing(3);
    auto* title = new QLabel(item.title, widget);
    // Plain text keeps a label from reading characters such as < in an entry as rich text.
    title->setTextFormat(Qt::PlainText);
    if (emphasised) {
        TextStyles::apply(title, TextStyle::headline);
    } else {
        QFont font = TextStyles::font(TextStyle::subheadline);
        font.setWeight(QFont::DemiBold);
        title->setFont(font);
    }
    auto* body = new QLabel(item.body, widget);
    body->setObjectName(QStringLiteral("whats-new-body"));
    body->setTextFormat(Qt::PlainText);
    body->setWordWrap(true);
    TextStyles::apply(body, emphasised ? TextStyle::body : TextStyle::callout);
    TextStyles::setTextTone(body, TextTone::secondary);
    texts->addWidget(title);
    texts->addWidget(body);
    layout->addLayout(texts, 1);
    return widget;
}

}  // namespace

WhatsNewSheet::WhatsNewSheet(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(tr("What's New in Tarnwicket"));
    // The side margins leave 560 - 88 = 472 for a row, less the scroll bar; its symbol column and
    // spacing take 56 more.
    setFixedSize(560, 640);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* title = new QLabel(tr("What's New in Tarnwicket"), this);
    QFont titleFont = TextStyles::font(TextStyle::largeTitle);
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);
    auto* titleBox = new QVBoxLayout();
    titleBox->setContentsMargins(44, 32, 44, 20);
    titleBox->addWidget(title);
    layout->addLayout(titleBox);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The content takes the width of the view, so the bodies wrap and nothing needs scrolling
    // sideways.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The bar stays visible to show that there is a list to scroll, and its width never changes
    // the wrapping.
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* content = new QWidget(m_scroll);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(44, 0, 44, 20);
    column->setSpacing(18);

    QList<WhatsNew::Item> fresh;
    QList<WhatsNew::Item> older;
    for (const WhatsNew::Item& item : WhatsNew::items())
        (item.isNew ? fresh : older).append(item);
    for (const WhatsNew::Item& item : fresh)
        column->addWidget(row(item, true, content));
    // The divider separates two groups, so it is left out when either is empty.
    if (!fresh.isEmpty() && !older.isEmpty()) {
        auto* spaced = new QWidget(content);
        auto* spacedLayout = new QVBoxLayout(spaced);
        spacedLayout->setContentsMargins(0, 4, 0, 4);
        spacedLayout->addWidget(divider(spaced));
        column->addWidget(spaced);
    }
    // With no new entries the older ones are emphasised instead, so the sheet is never plain
    // throughout.
    for (const WhatsNew::Item& item : older)
        column->addWidget(row(item, fresh.isEmpty(), content));
    // Spare height goes below the last row instead of spreading the rows apart.
    column->addStretch(1);
    // The scroll area takes ownership of the content, whose layout has to be set before this call.
    m_scroll->setWidget(content);
    layout->addWidget(m_scroll, 1);

    layout->addWidget(divider(this));
    m_continue = new QPushButton(tr("Continue"), this);
    m_continue->setDefault(true);
    m_continue->setAutoDefault(true);
    m_continue->setMinimumSize(200, 34);
    ProminentButton::apply(m_continue);
    connect(m_continue, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttonRow = new QHBoxLayout();
    buttonRow->setContentsMargins(0, 18, 0, 18);
    buttonRow->addStretch(1);
    buttonRow->addWidget(m_continue);
    buttonRow->addStretch(1);
    layout->addLayout(buttonRow);
    // The focus starts on the button, so the keyboard can close the sheet at once.
    m_continue->setFocus();
}
