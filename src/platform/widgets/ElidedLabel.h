#pragma once

#include <QLabel>

// One line of text cut to the label's width, never wider than the room its
// layout gives it; the whole text shows as the tooltip when cut. It takes
// whatever room its layout has; given a shrinking size policy instead, it
// asks for its whole text and gives way down to an ellipsis, so that the
// words beside it keep theirs.
class ElidedLabel final : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(Qt::TextElideMode mode, QWidget* parent = nullptr);

    void setFullText(const QString& text);
    QString fullText() const { return m_fullText; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();

    Qt::TextElideMode m_mode;
    QString m_fullText;
};
