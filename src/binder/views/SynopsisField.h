#pragma once

#include <QPlainTextEdit>

// The field in which a card's synopsis is typed on the card: one to four
// lines high, then scrolling. Return commits, Esc cancels, and losing the
// focus commits too. The caret starts after the last character.
class SynopsisField final : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit SynopsisField(const QString& text, QWidget* parent = nullptr);

    // The height that shows the text's lines, between one and four.
    int fittingHeight() const;

signals:
    void commitRequested();
    void cancelRequested();
    void fittingHeightChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyLook();
    bool m_ended = false;
};
