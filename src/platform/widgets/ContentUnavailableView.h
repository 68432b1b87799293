#pragma once

#include <QString>
#include <QWidget>

class QLabel;

// The placeholder a view shows when it has nothing to show: a symbol, a
// title and a message, centred, in the secondary colour.
class ContentUnavailableView final : public QWidget {
    Q_OBJECT

public:
    ContentUnavailableView(const QString& symbolName, const QString& title, const QString& message,
                           QWidget* parent = nullptr);

    void setSymbol(const QString& symbolName);
    void setTitle(const QString& title);
    void setMessage(const QString& message);

    QString symbolName() const { return m_symbolName; }
    QString title() const;
    QString message() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void refreshSymbol();

    QString m_symbolName;
    QLabel* m_symbol;
    QLabel* m_title;
    QLabel* m_message;
};
