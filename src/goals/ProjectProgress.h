#pragma once

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>

#include <optional>

// The texts that tell how far a project has come: the one-line caption of
// the binder list and the sentence the progress popover offers to share.
namespace ProjectProgress {

// How the project's non-reference sheets spread over its statuses: one row a
// status in the project's order, with the name shown for it.
struct StatusCount {
    QString name;
    qint64 count = 0;
};
struct StatusTally {
    QList<StatusCount> rows;
    qint64 noStatus = 0;
};

// "I've written 12,345 words (15% of my goal) on my project “Title” using
// Tarnwicket!" when hasGoal, followed by (or, without a goal, replaced by)
// how many sheets carry the project's last status. The title occurs once.
QString shareText(qint64 words, qint64 goal, bool hasGoal, const std::optional<StatusTally>& progress,
                  const QString& projectTitle, const QLocale& locale = QLocale());

// "12,345 / 80,000 words" when the goal is above 0, and the deadline text
// when there is a deadline, joined by " · "; empty with neither.
QString caption(qint64 words, std::optional<qint64> goal, const std::optional<QDateTime>& deadline,
                const QLocale& locale = QLocale());

}  // namespace ProjectProgress
