/*
 * Builds a centred column of icon, title and message out of plain labels. The symbol is turned
 * into a theme icon once, at construction, and isn't kept, while the two texts live in their
 * labels, so the getters and setters go straight to them.
 */
#include "PlaceholderView.h"

#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The desktop icon that stands for a symbol name of the program.
QString themeIconName(const QString& symbol)
{
    if (symbol == QLatin1String("doc.text"))
        return QStringLiteral("text-x-generic");
    if (symbol == QLatin1String("square.grid.2x2"))
        return QStringLiteral("view-grid");
    if (symbol == QLatin1String("sidebar.left"))
        return QStringLiteral("view-dual");
    // Any other symbol, an empty one included, gets the general information icon.
    return QStringLiteral("dialog-information");
}

}  // namespace

PlaceholderView::PlaceholderView(const QString& symbol, const QString& title, const QString& message, QWidget* parent)
    : QWidget(parent)
    , m_title(new QLabel(title, this))
    , m_message(new QLabel(message, this))
{
    auto* column = new QVBoxLayout(this);
    // This stretch and the equal one at the end share the spare height, which keeps the content
    // vertically centred.
    column->addStretch(1);
    auto* icon = new QLabel(this);
    icon->setPixmap(QIcon::fromTheme(themeIconName(symbol)).pixmap(48, 48));
    icon->setAlignment(Qt::AlignCenter);
    icon->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(icon);
    QFont titleFont = m_title->font();
    // Scaled from the label's own font: 10 points give a 14 point title.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    m_title->setAlignment(Qt::AlignCenter);
    column->addWidget(m_title);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_message->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(m_message);
    column->addStretch(1);
}

QString PlaceholderView::title() const
{
    return m_title->text();
}

QString PlaceholderView::message() const
{
    return m_message->text();
}

void PlaceholderView::setTitle(const QString& title)
{
    m_title->setText(title);
}

void PlaceholderView::setMessage(const QString& message)
{
    m_message->setText(message);
}
