#pragma once

#include <QAbstractButton>

// One answer of a first-run question: a title over a subtitle and a circle
// that fills with a check mark when chosen, on a rounded card that takes
// the accent colour when chosen. The whole card is the button.
class OptionCard final : public QAbstractButton {
    Q_OBJECT
public:
    OptionCard(const QString& title, const QString& subtitle, QWidget* parent = nullptr);

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect textRect(int width) const;

    QString m_title;
    QString m_subtitle;
    bool m_selected = false;
};
