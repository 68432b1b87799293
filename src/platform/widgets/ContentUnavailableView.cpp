/*
 * Builds a placeholder from three labels stacked in a column that stretches keep in the middle of
 * the view. Texts go straight into their labels, while the symbol is drawn as a pixmap in
 * refreshSymbol, which also sets the text colours from the current palette. The constructor,
 * setSymbol and a palette change all end there.
 */
#include "ContentUnavailableView.h"

#include "SymbolIcons.h"
#include "TextStyles.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int symbolSize = 44;
constexpr int maximumTextWidth = 360;

QLabel* centredLabel(TextStyle style, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setAlignment(Qt::AlignHCenter);
    label->setWordWrap(true);
    TextStyles::apply(label, style);
    return label;
}

}  // namespace

ContentUnavailableView::ContentUnavailableView(const QString& symbolName, const QString& title, const QString& message,
                                               QWidget* parent)
    : QWidget(parent)
    , m_symbolName(symbolName)
    , m_symbol(centredLabel(TextStyle::body, this))
    , m_title(centredLabel(TextStyle::title2, this))
    , m_message(centredLabel(TextStyle::body, this))
{
    QFont titleFont = m_title->font();
    titleFont.setWeight(QFont::Bold);
    m_title->setFont(titleFont);
    m_title->setText(title);
    m_message->setText(message);
    // A hidden label takes no room in the layout, so without a message the symbol and title alone
    // are centred.
    m_message->setVisible(!message.isEmpty());

    // A centred column as wide as the view allows, up to a readable measure.
    auto* column = new QWidget(this);
    column->setMaximumWidth(maximumTextWidth);
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->addWidget(m_symbol);
    columnLayout->addSpacing(8);
    columnLayout->addWidget(m_title);
    columnLayout->addWidget(m_message);

    auto* row = new QHBoxLayout;
    row->addStretch(1);
    // The stretch of 100 against 1 on each side gives the column nearly the whole width until its
    // maximum stops it: about 300 of 306 pixels in a narrow view, but 360 of 1000 in a wide one,
    // with 320 left on each side.
    row->addWidget(column, 100);
    row->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addStretch(1);
    layout->addLayout(row);
    layout->addStretch(1);
    refreshSymbol();
}

void ContentUnavailableView::setSymbol(const QString& symbolName)
{
    m_symbolName = symbolName;
    refreshSymbol();
}

void ContentUnavailableView::setTitle(const QString& title)
{
    m_title->setText(title);
}

void ContentUnavailableView::setMessage(const QString& message)
{
    m_message->setText(message);
    m_message->setVisible(!message.isEmpty());
}

QString ContentUnavailableView::title() const
{
    return m_title->text();
}

QString ContentUnavailableView::message() const
{
    return m_message->text();
}

void ContentUnavailableView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Follows light and dark appearances.
    if (event->type() == QEvent::PaletteChange)
        refreshSymbol();
}

void ContentUnavailableView::refreshSymbol()
{
    const QColor secondary = TextStyles::secondary(palette());
    TextStyles::setTextColor(m_title, TextStyles::primary(palette()));
    TextStyles::setTextColor(m_message, secondary);
    // The colour is drawn into the pixmap, so a new palette needs a new pixmap.
    m_symbol->setPixmap(SymbolIcons::pixmap(m_symbolName, symbolSize, secondary, devicePixelRatioF()));
}
