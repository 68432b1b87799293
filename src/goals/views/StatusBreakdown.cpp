/*
 * Turns a project's status counts into a headline, a segmented bar and a legend.
 * StatusBreakdownLayout supplies the values: make gives the headline and legend once in the
 * constructor, while the bar keeps its own progress and asks for segments at its current width on
 * each paint. The widgets are not refilled, so new counts need a new StatusBreakdown.
 */
#include "StatusBreakdown.h"

#include "StatusPaint.h"
#include "StatusViews.h"
#include "TextStyles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// The segmented capsule, laid out afresh for its width on every paint.
class SegmentBar final : public QWidget {
public:
    SegmentBar(StatusProgress progress, QWidget* parent) : QWidget(parent), m_progress(std::move(progress))
    {
        setFixedHeight(10);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        QPainterPath capsule;
        capsule.addRoundedRect(rect(), height() / 2.0, height() / 2.0);
        // The segments are plain rectangles; clipping to the capsule rounds the outer ends and
        // leaves the inner edges straight.
        painter.setClipPath(capsule);
        qreal x = 0;
        for (const StatusBreakdownLayout::Segment& segment : StatusBreakdownLayout::segments(m_progress, width())) {
            QColor color = segment.fill == StatusBreakdownLayout::Segment::Fill::finished
                               ? StatusPaint::finishedColor()
                               : TextStyles::primary(palette());
            // Finished segments keep their own colour at full strength; the others share the
            // primary text colour and differ only by opacity.
            if (segment.fill != StatusBreakdownLayout::Segment::Fill::finished)
                color.setAlphaF(segment.opacity);
            painter.fillRect(QRectF(x, 0, segment.width, height()), color);
            // Leaves a gap of 1 between segments: one 40 wide at 0 puts the next at 41.
            x += segment.width + 1;
        }
    }

private:
    StatusProgress m_progress;
};

// The outline that stands for "no status" in the legend.
class EmptyCircle final : public QWidget {
public:
    explicit EmptyCircle(QWidget* parent) : QWidget(parent) { setFixedSize(10, 10); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(TextStyles::secondary(palette()), 1));
        // The inset of half the pen's width keeps the outline inside the widget: in a 10 by 10
        // square the circle runs from 0.5 to 9.5.
        painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
};

}  // namespace

// The progress is used twice, for the layout values here and as the copy the bar holds, so the
// caller's object need not outlive the call.
StatusBreakdown::StatusBreakdown(const StatusProgress& progress, const ProjectPtr& project, QWidget* parent)
    : QWidget(parent), m_layout(StatusBreakdownLayout::make(progress)), m_bar(new SegmentBar(progress, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    // An empty headline gets no label, which would otherwise leave an extra spacing above the bar.
    if (!m_layout.headline.isEmpty()) {
        auto* headline = new QLabel(m_layout.headline, this);
        headline->setWordWrap(true);
        TextStyles::apply(headline, TextStyle::headline);
        layout->addWidget(headline);
    }
    layout->addWidget(m_bar);
    auto* legend = new QVBoxLayout;
    legend->setSpacing(4);
    for (const StatusBreakdownLayout::LegendRow& entry : std::as_const(m_layout.legend)) {
        auto* row = new QHBoxLayout;
        row->setSpacing(6);
        QWidget* mark = nullptr;
        // An entry without a status gets the outline instead of a pie, and its texts take the
        // secondary tone. Both marks are 10 by 10, so the names line up.
        if (entry.status) {
            mark = new StatusPie(*entry.status, project, this);
            mark->setFixedSize(10, 10);
        } else {
            mark = new EmptyCircle(this);
        }
        auto* name = new QLabel(entry.name, this);
        auto* count = new QLabel(entry.countText, this);
        for (QLabel* text : {name, count}) {
            TextStyles::apply(text, TextStyle::callout);
            if (!entry.status)
                TextStyles::setTextTone(text, TextTone::secondary);
        }
        row->addWidget(mark);
        row->addWidget(name);
        row->addStretch();
        row->addWidget(count);
        legend->addLayout(row);
    }
    layout->addLayout(legend);
}
