#pragma once

#include <QWidget>

// The banner that tells the writer the guide's cards cannot be changed. A
// click anywhere on it asks for it to go.
class ReadOnlyHint final : public QWidget {
    Q_OBJECT

public:
    explicit ReadOnlyHint(QWidget* parent = nullptr);

    QSize sizeHint() const override;

signals:
    void dismissRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};
