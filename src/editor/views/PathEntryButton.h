#pragma once

#include <QToolButton>

// A flat entry of the path bar that gives way when the row is short: it
// asks for room for its whole text, and in less it shows the text cut in the
// middle, down to its icon and an ellipsis, instead of vanishing.
class PathEntryButton final : public QToolButton {
    Q_OBJECT
public:
    explicit PathEntryButton(QWidget* parent);

    // The text as drawn at the entry's present width.
    QString shownText() const;

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The entry's width beside its text: the icon, the gaps and margins.
    int widthBesideText() const;
    int textWidth(const QString& text) const;
};
