#pragma once

#include <QAbstractButton>

// One answer of a first-run question: a title over a subtitle and the mark
// of the question's kind (a radio button where one answer is chosen, a
// check box where several may be), on a rounded card that takes the accent
// colour when chosen. The whole card is the button; the mark only shows.
class OptionCard final : public QAbstractButton {
    Q_OBJECT
public:
    enum class Choice { one, several };

    OptionCard(const QString& title, const QString& subtitle, Choice choice, QWidget* parent = nullptr);

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRect textRect(int width) const;

    QString m_title;
    QString m_subtitle;
    QAbstractButton* m_mark;
    bool m_selected = false;
};
