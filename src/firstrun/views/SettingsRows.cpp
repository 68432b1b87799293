#include "SettingsRows.h"

#include "SymbolIcons.h"
#include "TextStyles.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>

namespace {

// A note in the secondary colour of whatever palette the window has now.
class NoteLabel final : public QLabel {
public:
    NoteLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
    {
        setWordWrap(true);
        TextStyles::apply(this, TextStyle::caption1);
        tint();
    }

protected:
    void changeEvent(QEvent* event) override
    {
        QLabel::changeEvent(event);
        if (event->type() == QEvent::PaletteChange && !m_tinting)
            tint();
    }

private:
    void tint()
    {
        m_tinting = true;
        const QPalette& base = parentWidget() ? parentWidget()->palette() : QGuiApplication::palette();
        TextStyles::setTextColor(this, TextStyles::secondary(base));
        m_tinting = false;
    }

    bool m_tinting = false;
};

}  // namespace

namespace SettingsRows {

QLabel* note(const QString& text, QWidget* parent)
{
    return new NoteLabel(text, parent);
}

QColor warningColor()
{
    return QColor(0xff, 0x95, 0x00);
}

QLabel* warning(QHBoxLayout* row, const QString& text, QWidget* parent)
{
    auto* icon = new QLabel(parent);
    const int size = TextStyles::font(TextStyle::caption1).pixelSize() > 0
                         ? TextStyles::font(TextStyle::caption1).pixelSize()
                         : QFontMetrics(TextStyles::font(TextStyle::caption1)).height();
    icon->setPixmap(SymbolIcons::pixmap(QStringLiteral("exclamationmark.triangle.fill"), size, warningColor(),
                                        parent->devicePixelRatioF()));
    icon->setAlignment(Qt::AlignTop);
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    TextStyles::apply(label, TextStyle::caption1);
    TextStyles::setTextColor(label, warningColor());
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addWidget(label, 1);
    return label;
}

}  // namespace SettingsRows
