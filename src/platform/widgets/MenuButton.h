#pragma once

#include <QToolButton>

// A tool button that opens its menu on a press and draws no arrow for it:
// its words or symbol already say that a menu opens. Unlike a style sheet
// hiding the arrow, it leaves the button's palette free to follow a switch
// of appearance.
class MenuButton final : public QToolButton {
    Q_OBJECT
public:
    explicit MenuButton(QWidget* parent = nullptr);

protected:
    void initStyleOption(QStyleOptionToolButton* option) const override;
};
