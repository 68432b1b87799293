#pragma once

#include <QDialog>

class ExportDispatcher;
class QLabel;

// "Exporting “My Book.pdf”…" with a busy bar and Cancel: shown by the
// dispatcher once its work has run half a second, over every window.
class ExportProgressWindow final : public QDialog {
    Q_OBJECT
public:
    explicit ExportProgressWindow(ExportDispatcher& dispatcher, QWidget* parent = nullptr);

    QString text() const;

private:
    QLabel* m_text;
};
