#include "MenuButton.h"

#include <QStyleOptionToolButton>

MenuButton::MenuButton(QWidget* parent)
    : QToolButton(parent)
{
    setPopupMode(QToolButton::InstantPopup);
}

void MenuButton::initStyleOption(QStyleOptionToolButton* option) const
{
    QToolButton::initStyleOption(option);
    // Painted and measured as a plain button: no arrow, no room kept for one.
    option->features &= ~QStyleOptionToolButton::HasMenu;
}
