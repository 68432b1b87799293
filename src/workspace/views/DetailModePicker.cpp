/*
 * Draws two exclusive tool buttons that mirror the mode of the nearest window context. A click
 * goes through choose() to the context's setDetailMode, and the new mode comes back as a signal
 * that runs refresh(). follow() ties the picker to a context and runs again when the parent
 * changes. The checked button, the enabled state and the icons are all set in refresh().
 */
#include "DetailModePicker.h"

#include "SymbolIcons.h"
#include "TextStyles.h"
#include "WindowContext.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QToolButton>

namespace {

QToolButton* segment(QWidget* parent, const QString& name, const QString& tip)
{
    auto* button = new QToolButton(parent);
    button->setCheckable(true);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setAccessibleName(name);
    button->setToolTip(tip);
    return button;
}

}  // namespace

DetailModePicker::DetailModePicker(QWidget* parent) : QWidget(parent)
{
    setAccessibleName(tr("View"));
    setToolTip(tr("Show the editor (Ctrl+Alt+1) or index cards (Ctrl+Alt+2)"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_editor = segment(this, tr("Editor"), tr("Editor (Ctrl+Alt+1)"));
    m_cards = segment(this, tr("Index Cards"), tr("Index Cards (Ctrl+Alt+2)"));
    auto* group = new QButtonGroup(this);
    // Exclusive, so a click on the checked segment cannot uncheck it.
    group->setExclusive(true);
    group->addButton(m_editor);
    group->addButton(m_cards);
    layout->addWidget(m_editor);
    layout->addWidget(m_cards);
    // clicked is not emitted by setChecked(), so refresh() can set the buttons without calling
    // choose() again.
    connect(m_editor, &QToolButton::clicked, this, [this] { choose(false); });
    connect(m_cards, &QToolButton::clicked, this, [this] { choose(true); });
    // Comes last because refresh() uses both buttons.
    follow();
}

void DetailModePicker::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        refresh();
}

bool DetailModePicker::event(QEvent* event)
{
    // Placed into a window later than made: the context is the new window's.
    if (event->type() == QEvent::ParentChange)
        follow();
    return QWidget::event(event);
}

void DetailModePicker::follow()
{
    // Without this the picker would go on hearing its former window, and a repeated call would
    // connect it twice. On the first call both handles are empty and nothing is disconnected.
    disconnect(m_modeConnection);
    disconnect(m_canShowConnection);
    WindowContext& context = WindowContext::of(this);
    m_modeConnection = connect(&context, &WindowContext::detailModeChanged, this, &DetailModePicker::refresh);
    m_canShowConnection = connect(&context, &WindowContext::canShowIndexCardsChanged, this, &DetailModePicker::refresh);
    refresh();
}

void DetailModePicker::refresh()
{
    const WindowContext& context = WindowContext::of(this);
    // In cards mode the picker stays enabled even when no board can be shown, which keeps the way
    // back to the editor open.
    const bool cards = context.detailMode() == DetailMode::cards;
    m_editor->setChecked(!cards);
    m_cards->setChecked(cards);
    // With the editor showing and no board to offer, there is nothing to choose.
    setEnabled(context.canShowIndexCards() || cards);
    m_editor->setIcon(SymbolIcons::tintedIcon(QStringLiteral("doc.text"), TextTone::primary));
    m_cards->setIcon(SymbolIcons::tintedIcon(QStringLiteral("rectangle.grid.2x2"), TextTone::primary));
}

void DetailModePicker::choose(bool cards)
{
    // The window may answer by replacing the view that holds this picker.
    const QPointer<DetailModePicker> self(this);
    // The click has already checked a segment. On the inert context this call does nothing, and
    // the refresh below checks the editor segment again.
    WindowContext::of(this).setDetailMode(cards ? DetailMode(DetailMode::cards) : DetailMode(DetailMode::editor));
    // The window answers through the context; until it does, show its mode.
    if (self)
        refresh();
}
