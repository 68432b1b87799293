#pragma once

#include "ManuscriptSettings.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class UserDefaults;

// The author's legal name and contact details for a manuscript's first
// page. Done stores them as typed and hands them back; when they cannot be
// stored the sheet stays open and says why. Cancel changes nothing.
class ManuscriptAuthorSheet final : public QDialog {
    Q_OBJECT
public:
    ManuscriptAuthorSheet(const ManuscriptContact& contact, UserDefaults& defaults, QWidget* parent = nullptr);

    ManuscriptContact draft() const;

signals:
    void contactSaved(const ManuscriptContact& contact);

private:
    void updateDone();
    void finish();

    UserDefaults& m_defaults;
    QLineEdit* m_legalName;
    QPlainTextEdit* m_address;
    QLineEdit* m_phone;
    QLineEdit* m_email;
    QPushButton* m_done;
    QLabel* m_error;
};
