#pragma once

#include <QWidget>

class QLabel;

// One line telling how something went: an orange warning symbol before an
// error, a quiet check mark before a success. Hidden while empty.
class OutcomeLine final : public QWidget {
    Q_OBJECT
public:
    explicit OutcomeLine(QWidget* parent = nullptr);

    void showError(const QString& text);
    void showSuccess(const QString& text);
    void clear();

    QString text() const;
    bool isError() const { return m_isError; }

    static QColor warningColor();

private:
    void show(const QString& text, const QString& symbol, const QColor& color);

    QLabel* m_icon;
    QLabel* m_text;
    bool m_isError = false;
};
