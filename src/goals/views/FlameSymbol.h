#pragma once

#include <QWidget>

// The streak's flame, drawn at the widget's height: a faint tertiary flame
// before a streak starts, an orange gradient once it runs.
class FlameSymbol final : public QWidget {
    Q_OBJECT

public:
    explicit FlameSymbol(QWidget* parent = nullptr);

    void setLit(bool lit);
    bool isLit() const { return m_lit; }

    QSize sizeHint() const override { return {30, 34}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_lit = false;
};
