#pragma once

#include <QWidget>

class QLabel;

// A column with nothing to show: a symbol, a title and a line that says
// what to do, centred.
class PlaceholderView : public QWidget {
    Q_OBJECT
public:
    PlaceholderView(const QString& symbol, const QString& title, const QString& message, QWidget* parent = nullptr);

    QString title() const;
    QString message() const;
    void setTitle(const QString& title);
    void setMessage(const QString& message);

private:
    QLabel* m_title;
    QLabel* m_message;
};
