/*
 * Prepares the status breakdown of a project: make gives the headline and legend, and segments
 * gives the pieces of the bar for a given width. Both take their total from totalOf, so the bar's
 * proportions rest on the same number the headline shows. Statuses without sheets are left out of
 * legend and bar, and sheets without a status come last in both.
 */
#include "StatusBreakdownLayout.h"

#include "SaturatingMath.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

qint64 totalOf(const StatusProgress& progress)
{
    qint64 total = progress.noStatus;
    for (const StatusProgress::Row& row : progress.rows)
        total = SaturatingMath::add(total, qint64(row.count));
    return total;
}

}  // namespace

StatusBreakdownLayout StatusBreakdownLayout::make(const StatusProgress& progress, const QLocale& locale)
{
    StatusBreakdownLayout layout;
    layout.total = totalOf(progress);
    if (!progress.rows.isEmpty()) {
        // The headline names the last status even when its count is 0 and the legend omits it.
        const StatusProgress::Row& last = progress.rows.last();
        layout.headline = QCoreApplication::translate("StatusBreakdown", "%1 of %2 sheets are “%3”")
                              .arg(QString::number(last.count), QString::number(layout.total),
                                   last.status.displayName());
    }
    for (const StatusProgress::Row& row : progress.rows)
        if (row.count >= 1)
            layout.legend.append({row.status, row.status.displayName(), locale.toString(qint64(row.count))});
    if (progress.noStatus >= 1)
        layout.legend.append({std::nullopt, QCoreApplication::translate("StatusBreakdown", "No Status"),
                              locale.toString(qint64(progress.noStatus))});
    return layout;
}

QList<StatusBreakdownLayout::Segment> StatusBreakdownLayout::segments(const StatusProgress& progress, double width)
{
    const qint64 total = totalOf(progress);
    const qsizetype rows = std::max<qsizetype>(progress.rows.size(), 1);
    QList<Segment> segments;
    for (qsizetype i = 0; i < progress.rows.size(); ++i) {
        const qint64 count = progress.rows[i].count;
        if (count < 1)
            continue;
        // Position counts among all rows, including the skipped empty ones, so a status keeps its
        // shade when another one empties. With four rows the shades are 0.245, 0.37 and 0.495, and
        // the last row gets 1.0. If the last status has no sheets, no segment has the finished
        // fill.
        if (i == progress.rows.size() - 1)
            segments.append({Segment::Fill::finished, 1.0, segmentWidth(count, total, width)});
        else
            segments.append({Segment::Fill::shade, double(i + 1) * 0.5 / double(rows) + 0.12,
                             segmentWidth(count, total, width)});
    }
    if (progress.noStatus >= 1)
        segments.append({Segment::Fill::noStatus, 0.07, segmentWidth(progress.noStatus, total, width)});
    return segments;
}

double StatusBreakdownLayout::segmentWidth(qint64 count, qint64 total, double width)
{
    // Each share loses 1 and is then held to at least 2: at width 200, 3 of 12 sheets give 50 - 1
    // = 49, while 1 of 1,000 gives -0.8 and becomes 2. The widths therefore need not add up to the
    // full width. The inner max keeps a total of 0 from being a divisor.
    return std::max(2.0, width * double(count) / double(std::max<qint64>(total, 1)) - 1.0);
}
