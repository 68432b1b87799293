#pragma once

#include <QLayout>
#include <QList>

// Places its items left to right at their ideal sizes and wraps them onto
// new rows, tops aligned; the same spacing separates items and rows. It has
// a height for its width, so a dialog grows as chips wrap.
class FlowLayout final : public QLayout {
    Q_OBJECT

public:
    explicit FlowLayout(qreal spacing, QWidget* parent = nullptr);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;

    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;

    // Takes every item out; their widgets are hidden and deleted later.
    void clear();

private:
    QList<QSizeF> itemSizes() const;

    qreal m_spacing;
    QList<QLayoutItem*> m_items;
};
