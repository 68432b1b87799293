#pragma once

#include <QDialog>

class ExportDispatcher;
class QLabel;
class QProgressBar;
class QPushButton;

// "Exporting “My Book.pdf”…" with a busy bar and Cancel: shown by the
// dispatcher once its work has run half a second, over every window. It
// never takes the keyboard: the writer types on in the page while the work
// runs, and only a click presses its button. Cancelled, it says so until it
// is closed or the next work shows.
class ExportProgressWindow final : public QDialog {
    Q_OBJECT
public:
    explicit ExportProgressWindow(ExportDispatcher& dispatcher, QWidget* parent = nullptr);

    QString text() const;

private:
    void showWorking(const QString& text);
    void showCancelled(const QString& text);

    QLabel* m_text;
    QProgressBar* m_bar;
    QPushButton* m_cancel;
    QPushButton* m_close;
};
