/*
 * Draws one bar per day, a dashed goal line with its label, and a small plate for the selected
 * day. setDays() stores the values and refills the series and axes; the day at list index i sits
 * at x = i, which ties bars, date labels, hover indexes and the plate's place together.
 * setSelectedDay() looks its date up in the stored values and fills or hides the plate. The goal
 * label and the plate are not laid out by the chart, so placeOverlays() has to run again whenever
 * the values, the selection, the size or the plot area change.
 */
#include "DailyWordsChart.h"

#include "CalendarDays.h"
#include "Clock.h"
#include "TextStyles.h"
#include "WritingStatistics.h"

#include <QBarSet>
#include <QCategoryAxis>
#include <QEvent>
#include <QGraphicsLayout>
#include <QGraphicsSimpleTextItem>
#include <QPainter>
#include <QLineSeries>
#include <QStackedBarSeries>
#include <QValueAxis>

#include <algorithm>

// The selected day's date over its words on a rounded, nearly opaque plate.
class DayAnnotation final : public QWidget {
public:
    explicit DayAnnotation(QWidget* parent) : QWidget(parent)
    {
        // The plate can lie over a bar. If it took the mouse, the bar would lose its hover, the
        // plate would hide, and the two would flicker in turn.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

    void setLines(const QString& day, const QString& words)
    {
        m_day = day;
        m_words = words;
        const QFontMetrics dayMetrics(dayFont());
        const QFontMetrics wordsMetrics(TextStyles::font(TextStyle::caption1));
        resize(std::max(dayMetrics.horizontalAdvance(day), wordsMetrics.horizontalAdvance(words)) + 12,
               dayMetrics.height() + 1 + wordsMetrics.height() + 6);
        update();
    }
    QString text() const { return m_day + u'\n' + m_words; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor plate = palette().color(QPalette::Base);
        plate.setAlphaF(0.92);
        painter.setPen(QPen(TextStyles::tertiary(palette()), 0.5));
        painter.setBrush(plate);
        // Inset by half a pixel so that the outline isn't cut off at the widget's edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
        painter.setPen(TextStyles::primary(palette()));
        const QFontMetrics dayMetrics(dayFont());
        QRect line(0, 3, width(), dayMetrics.height());
        painter.setFont(dayFont());
        painter.drawText(line, Qt::AlignHCenter, m_day);
        painter.setFont(TextStyles::font(TextStyle::caption1));
        line.translate(0, dayMetrics.height() + 1);
        line.setHeight(height() - line.top());
        painter.drawText(line, Qt::AlignHCenter, m_words);
    }

private:
    // Used for measuring in setLines() and for painting, so the plate's size fits the text drawn
    // on it.
    static QFont dayFont()
    {
        QFont font = TextStyles::font(TextStyle::caption1);
        font.setWeight(QFont::DemiBold);
        return font;
    }

    QString m_day;
    QString m_words;
};

namespace {

constexpr int labelStride = 7;
// The x axis starts a bar before the oldest day: a date label centred on the
// first bar would stick out of the axis, and the chart hides such labels.
constexpr qreal leftEdge = -1.5;

}  // namespace

DailyWordsChart::DailyWordsChart(QWidget* parent)
    : QChartView(parent)
    , m_today(new QBarSet(QString()))
    , m_others(new QBarSet(QString()))
    , m_days(new QCategoryAxis)
    , m_words(new QValueAxis)
    , m_goal(new QLineSeries)
{
    auto* chart = new QChart;
    chart->legend()->hide();
    chart->setBackgroundVisible(false);
    chart->setMargins(QMargins(0, 8, 0, 0));
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setLocalizeNumbers(true);
    setChart(chart);
    setRenderHint(QPainter::Antialiasing);
    setFrameShape(QFrame::NoFrame);
    setBackgroundBrush(Qt::NoBrush);
    viewport()->setAutoFillBackground(false);

    // Two stacked sets, one of them 0 on every day, give today's bar a
    // colour of its own.
    auto* bars = new QStackedBarSeries;
    bars->append(m_others);
    bars->append(m_today);
    bars->setBarWidth(0.7);
    chart->addSeries(bars);
    chart->addSeries(m_goal);

    m_days->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    m_days->setLineVisible(false);
    m_words->setLabelFormat(QStringLiteral("%.0f"));
    m_words->setLineVisible(false);
    chart->addAxis(m_days, Qt::AlignBottom);
    chart->addAxis(m_words, Qt::AlignRight);
    // Series and axes must already be in the chart before they can be attached. Sharing both axes
    // puts the goal line on the same scale as the bars.
    for (QAbstractSeries* series : std::initializer_list<QAbstractSeries*>{bars, m_goal}) {
        series->attachAxis(m_days);
        series->attachAxis(m_words);
    }

    m_goalLabel = new QGraphicsSimpleTextItem(tr("Daily goal"), chart);
    m_goalLabel->setFont(TextStyles::font(TextStyle::caption2));

    m_annotation = new DayAnnotation(this);

    // The index is the bar's place in its set and so also in m_values; the range check covers an
    // index that has no stored day.
    connect(bars, &QAbstractBarSeries::hovered, this, [this](bool entered, int index) {
        if (entered && index >= 0 && index < m_values.size())
            setSelectedDay(CalendarDays::dayOf(m_values[index].day));
        else
            setSelectedDay(std::nullopt);
    });
    // A click selects but never clears, so clicking the hovered bar keeps its plate.
    connect(bars, &QAbstractBarSeries::clicked, this, [this](int index) {
        if (index >= 0 && index < m_values.size())
            setSelectedDay(CalendarDays::dayOf(m_values[index].day));
    });
    // The plot area also moves without a resize, for example when wider word labels take room from
    // it.
    connect(chart, &QChart::plotAreaChanged, this, &DailyWordsChart::placeOverlays);
    applyColours();
}

void DailyWordsChart::setDays(const QList<GoalsManager::DayTotal>& days, qint64 dailyGoal)
{
    m_values = days;
    m_dailyGoal = dailyGoal;
    const QDate today = Clock::current().today();
    QList<qreal> todayValues;
    QList<qreal> otherValues;
    // Starting from the goal keeps its line inside the axis even when every day stays below it.
    qint64 highest = std::max<qint64>(dailyGoal, 0);
    for (const GoalsManager::DayTotal& day : days) {
        const bool isToday = CalendarDays::dayOf(day.day) == today;
        // Each day adds a value to both sets, 0 in the one it doesn't belong to, so the indexes of
        // both sets match m_values.
        todayValues.append(isToday ? qreal(day.words) : 0);
        otherValues.append(isToday ? 0 : qreal(day.words));
        highest = std::max(highest, day.words);
    }
    m_today->remove(0, m_today->count());
    m_others->remove(0, m_others->count());
    m_today->append(todayValues);
    m_others->append(otherValues);

    // Half a step past the last bar's centre: 30 days have their bars at 0 to 29 and the axis ends
    // at 29.5, which leaves room for a bar 0.7 wide. An empty list is treated as one day and ends
    // at 0.5.
    const qreal last = qreal(std::max<qsizetype>(days.size(), 1)) - 0.5;
    for (const QString& label : m_days->categoriesLabels())
        m_days->remove(label);
    m_days->setStartValue(leftEdge);
    // 30 days get dates at 0, 7, 14, 21 and 28.
    for (qsizetype i = 0; i < days.size(); i += labelStride)
        m_days->append(WritingStatistics::dayText(days[i].day), qreal(i));
    m_days->setRange(leftEdge, last);
    // Adds a tenth of headroom, so a highest value of 1,000 asks for 1,100 before the rounding to
    // nice numbers. The minimum of 10 gives a period without words a usable axis.
    m_words->setRange(0, std::max<qreal>(qreal(highest) * 1.1, 10));
    m_words->applyNiceNumbers();

    m_goal->clear();
    const bool showsGoal = dailyGoal >= 1;
    if (showsGoal)
        m_goal->append({QPointF(leftEdge, qreal(dailyGoal)), QPointF(last, qreal(dailyGoal))});
    m_goal->setVisible(showsGoal);
    m_goalLabel->setVisible(showsGoal);
    // Selects the same date again, so the plate shows its new word count, or hides if the date has
    // left the period.
    setSelectedDay(m_selectedDay);
    // Needed besides the call above, which returns early without a matching day and would leave
    // the goal label at its old height.
    placeOverlays();
}

void DailyWordsChart::setSelectedDay(const std::optional<QDate>& day)
{
    // Kept even if no stored day matches, so a later setDays() that contains the date brings the
    // plate up.
    m_selectedDay = day;
    const auto shown = std::find_if(m_values.cbegin(), m_values.cend(), [&](const GoalsManager::DayTotal& total) {
        return day && CalendarDays::dayOf(total.day) == *day;
    });
    if (shown == m_values.cend()) {
        m_annotation->hide();
        return;
    }
    m_annotation->setLines(WritingStatistics::dayText(shown->day), WritingStatistics::wordsText(shown->words));
    // Shown first, because placeOverlays() passes over a hidden plate.
    m_annotation->show();
    placeOverlays();
}

QWidget* DailyWordsChart::annotation() const
{
    return m_annotation;
}

QString DailyWordsChart::annotationText() const
{
    return m_annotation->text();
}

void DailyWordsChart::resizeEvent(QResizeEvent* event)
{
    QChartView::resizeEvent(event);
    placeOverlays();
}

void DailyWordsChart::changeEvent(QEvent* event)
{
    QChartView::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && m_annotation)  // not while being made
        applyColours();
}

void DailyWordsChart::applyColours()
{
    const QColor accent = TextStyles::accent(palette());
    QColor paler = accent;
    paler.setAlphaF(0.6);
    for (QBarSet* set : {m_today, m_others})
        set->setPen(Qt::NoPen);
    m_today->setBrush(accent);
    m_others->setBrush(paler);

    const QColor secondary = TextStyles::secondary(palette());
    QColor grid = TextStyles::primary(palette());
    grid.setAlphaF(0.12);
    for (QAbstractAxis* axis : std::initializer_list<QAbstractAxis*>{m_days, m_words}) {
        axis->setLabelsColor(secondary);
        axis->setLabelsFont(TextStyles::font(TextStyle::caption2));
        axis->setGridLineColor(grid);
    }
    QPen dashed(secondary, 1);
    dashed.setDashPattern({4, 3});
    m_goal->setPen(dashed);
    // A simple text item fills its letters with the brush; a pen would only outline them.
    m_goalLabel->setBrush(secondary);
}

void DailyWordsChart::placeOverlays()
{
    QChart* shown = chart();
    const QRectF plot = shown->plotArea();
    if (m_dailyGoal >= 1) {
        // Follows the goal's height on the current axis, so the label's lower edge stays 1 above
        // the dashed line at the left of the plot.
        const QPointF at = shown->mapToPosition(QPointF(leftEdge, qreal(m_dailyGoal)), m_goal);
        m_goalLabel->setPos(plot.left(), at.y() - m_goalLabel->boundingRect().height() - 1);
    }
    if (!m_annotation->isVisible() || !m_selectedDay)
        return;
    const auto index = std::find_if(m_values.cbegin(), m_values.cend(), [&](const GoalsManager::DayTotal& total) {
        return CalendarDays::dayOf(total.day) == *m_selectedDay;
    }) - m_values.cbegin();
    // The goal series only lends its axes, which the bars share. The point goes from the chart
    // through the scene to the view, because the plate is a widget in the view and not a chart
    // item.
    const QPointF bar = mapFromScene(shown->mapToScene(shown->mapToPosition(QPointF(qreal(index), 0), m_goal)));
    const QPoint top = mapFromScene(shown->mapToScene(plot.topLeft()));
    // A plate 80 wide over a bar at 20 would start at -20 and is moved to 0. The inner maximum
    // keeps the upper bound from falling below 0 when the plate is wider than the chart.
    const int width = m_annotation->width();
    // Kept inside the chart along x; it may leave the plot upwards.
    const int x = std::clamp(int(bar.x()) - width / 2, 0, std::max(0, this->width() - width));
    // Centred on the plot's top edge unless that would pass the top of the view: with the edge at
    // 8 and a height of 35, -9 becomes 0.
    m_annotation->move(x, std::max(0, top.y() - m_annotation->height() / 2));
}
