#pragma once

#include "BookLength.h"
#include "ProjectProgress.h"
#include "StatusProgress.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>

#include <optional>

class ProjectDoc;

// What a project's progress popover shows at one moment: which blocks it
// holds, in which order, with their texts and tints. Made afresh from the
// project whenever the project changes; it only reads.
struct ProjectProgressModel {
    // The pace the deadline asks for, under the goal.
    struct Deadline {
        QString deadlineText;
        QString paceText;       // empty without a pace
        QString todayText;      // "Today: 250 of 1,000"; empty when today is no writing day
        bool todayReached = false;
        QString dayOffText;     // "A day off today. Next writing day: Monday."; empty otherwise
    };

    struct Goal {
        qint64 goal = 0;
        double ringProgress = 0;  // 0 below one word, else at least 0.04
        bool reached = false;     // the ring turns green from the goal on
        QString percentText;      // capped at "999%"
        QString alreadyText;      // "Already 100 words of about 50,000."
        std::optional<Deadline> deadline;
    };

    enum class Section { goal, status, length, share };
    struct Entry {
        Section section;
        bool dividerBefore = false;

        bool operator==(const Entry&) const = default;
    };

    qint64 words = 0;  // the manuscript's words: reference and trashed sheets left out
    std::optional<Goal> goal;
    std::optional<StatusProgress> status;
    QString shareText;  // empty when there is nothing to share

    // The entries in order; the length section shows once a length of at
    // least one word has come. Without any, the popover is its bare margin.
    QList<Entry> entries(const std::optional<BookLength>& length) const;

    static ProjectProgressModel make(const ProjectDoc& project, const QDateTime& now,
                                     const QLocale& locale = QLocale());
};

// The status counts with the names the writer sees, as the share text takes them.
ProjectProgress::StatusTally statusTally(const StatusProgress& progress);
