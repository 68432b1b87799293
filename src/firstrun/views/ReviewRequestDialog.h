#pragma once

#include <QDialog>
#include <QUrl>

#include <functional>

class QPushButton;

// The program's own review request: a short ask, "Write a Review…" opening
// the product page's review form, and "Not Now".
class ReviewRequestDialog : public QDialog {
    Q_OBJECT
public:
    using OpenURL = std::function<void(const QUrl&)>;

    ReviewRequestDialog(QUrl reviewURL, OpenURL openURL, QWidget* parent = nullptr);

    QPushButton* writeButton() const { return m_write; }
    QPushButton* notNowButton() const { return m_notNow; }

private:
    QPushButton* m_write;
    QPushButton* m_notNow;
};
