#pragma once

#include <QList>
#include <QString>

// The answers the first run offers to its two questions. The ids are what is
// stored and sent, never translated; "other" is last in both lists.
struct WriterTypeOption {
    QString id;
    QString title;
    QString subtitle;

    static const QList<WriterTypeOption>& all();
};

struct PrimaryUseOption {
    QString id;
    QString title;
    QString subtitle;

    static const QList<PrimaryUseOption>& all();
};
