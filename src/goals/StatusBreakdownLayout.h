#pragma once

#include "StatusProgress.h"

#include <QList>
#include <QLocale>
#include <QString>

#include <optional>

// How a project's sheets spread over its statuses, laid out for the status
// breakdown: the headline, the bar's segments for a width and the legend.
// Statuses without sheets get neither a segment nor a legend row, but still
// count in the shades of the others, so earlier statuses stay paler.
struct StatusBreakdownLayout {
    struct Segment {
        enum class Fill { shade, finished, noStatus };
        Fill fill = Fill::shade;
        double opacity = 1;  // of the primary colour; 1 for the finished green
        double width = 0;
    };

    struct LegendRow {
        std::optional<StatusDef> status;  // none: the "No Status" row
        QString name;
        QString countText;  // grouped
    };

    qint64 total = 0;
    QString headline;  // "2 of 10 sheets are “Done”"; empty without rows
    QList<LegendRow> legend;

    static StatusBreakdownLayout make(const StatusProgress& progress, const QLocale& locale = QLocale());

    // The bar's segments for a bar of the given width, in order, 1 apart.
    static QList<Segment> segments(const StatusProgress& progress, double width);

    // The share of the bar's width that a count takes, never below 2.
    static double segmentWidth(qint64 count, qint64 total, double width);
};
