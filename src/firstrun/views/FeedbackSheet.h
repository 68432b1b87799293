#pragma once

#include "FeedbackForm.h"

#include <QDialog>

class BusyIndicator;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The form in which the writer reports a problem or an idea: three texts,
// Cancel and Send, the failure in red under the texts, and after a
// successful send a thank-you with only "Close".
class FeedbackSheet : public QDialog {
    Q_OBJECT
public:
    // Sends to `endpoint` (none: nothing can be sent) through `network`,
    // which outlives the sheet so that a request under way may finish.
    FeedbackSheet(QUrl endpoint, QNetworkAccessManager& network, QWidget* parent = nullptr);

    FeedbackForm& form() { return *m_form; }
    QPlainTextEdit* whatField() const { return m_what; }
    QPlainTextEdit* suggestionField() const { return m_suggestion; }
    QLineEdit* emailField() const { return m_email; }
    QPushButton* sendButton() const { return m_send; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* closeButton() const { return m_close; }
    QLabel* failureLabel() const { return m_failure; }
    QLabel* noAddressLabel() const { return m_noAddress; }
    bool showsThanks() const;

private:
    void refresh();
    QWidget* makeForm();
    QWidget* makeThanks();

    FeedbackForm* m_form;
    QWidget* m_formPage;
    QWidget* m_thanksPage;
    QPlainTextEdit* m_what = nullptr;
    QPlainTextEdit* m_suggestion = nullptr;
    QLineEdit* m_email = nullptr;
    QLabel* m_failure = nullptr;
    QLabel* m_noAddress = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_send = nullptr;
    BusyIndicator* m_busy = nullptr;
    QPushButton* m_close = nullptr;
};
