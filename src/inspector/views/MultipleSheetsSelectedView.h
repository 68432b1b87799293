#pragma once

#include <QWidget>

class ContentUnavailableView;

// Shown in place of the editor while several sheets are selected and none is
// open: how many there are, how many words they hold together, and where the
// operations on several sheets are. Its bar holds the detail-mode picker.
class MultipleSheetsSelectedView final : public QWidget {
    Q_OBJECT

public:
    MultipleSheetsSelectedView(qint64 count, qint64 words, QWidget* parent = nullptr);

    void setSelection(qint64 count, qint64 words);

    QString title() const;
    QString description() const;

private:
    ContentUnavailableView* m_summary;
};
