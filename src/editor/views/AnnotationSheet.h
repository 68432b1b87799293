#pragma once

#include <QDialog>

#include <functional>

class QPlainTextEdit;
class QPushButton;

// Adds, edits or removes an annotation: a note on a stretch of text. Made
// from the note of the annotation at the cursor (empty when there is none).
// onApply receives the trimmed note; the empty text means remove.
class AnnotationSheet : public QDialog {
    Q_OBJECT
public:
    using OnApply = std::function<void(const QString& note)>;

    AnnotationSheet(const QString& note, OnApply onApply, QWidget* parent = nullptr);

    // Closing gives the keyboard back to the window behind (see
    // KeyboardBackAfterBox).
    void done(int result) override;

private:
    void apply();
    void remove();

    OnApply m_onApply;
    QPlainTextEdit* m_note = nullptr;
    QPushButton* m_confirm = nullptr;
};
