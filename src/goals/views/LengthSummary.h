#pragma once

#include "BookLength.h"

#include <QWidget>

class QLabel;

// The manuscript's length class with its word range, then its words, an
// estimate of its pages and its reading time.
class LengthSummary final : public QWidget {
    Q_OBJECT

public:
    explicit LengthSummary(const BookLength& length, QWidget* parent = nullptr);

    // The class block; null with no words.
    QWidget* categoryBlock() const { return m_category; }
    QString valueOf(const QString& label) const;

private:
    QWidget* m_category = nullptr;
    QList<QPair<QString, QLabel*>> m_values;
};
