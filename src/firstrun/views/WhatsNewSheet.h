#pragma once

#include <QDialog>

class QPushButton;
class QScrollArea;

// What this release brings and what the program can do: the new entries
// emphasised, a divider, the older ones plain, and "Continue". Closing it
// stores nothing; the release was marked as seen when it was presented.
class WhatsNewSheet : public QDialog {
    Q_OBJECT
public:
    explicit WhatsNewSheet(QWidget* parent = nullptr);

    QPushButton* continueButton() const { return m_continue; }
    QScrollArea* scrollArea() const { return m_scroll; }

private:
    QPushButton* m_continue;
    QScrollArea* m_scroll;
};
