#pragma once

#include "ActivityTotals.h"

#include <QChartView>
#include <QDate>

#include <optional>

class DayAnnotation;
class QBarSet;
class QCategoryAxis;
class QGraphicsSimpleTextItem;
class QLineSeries;
class QValueAxis;

// The bar chart of the words of each recent day: today's bar in the accent
// colour, the others paler, a dashed daily-goal line, a date every seven
// days. Hovering or clicking a bar shows its day and words above the chart;
// leaving clears it. The selection never changes the bars.
class DailyWordsChart final : public QChartView {
    Q_OBJECT

public:
    explicit DailyWordsChart(QWidget* parent = nullptr);

    // The days oldest first, today last; no goal line below 1.
    void setDays(const QList<GoalsManager::DayTotal>& days, qint64 dailyGoal);

    std::optional<QDate> selectedDay() const { return m_selectedDay; }
    // Shows the annotation for the day when it is one of the chart's days.
    void setSelectedDay(const std::optional<QDate>& day);

    QBarSet* todaySet() const { return m_today; }
    QBarSet* otherDaysSet() const { return m_others; }
    QCategoryAxis* dayAxis() const { return m_days; }
    QLineSeries* goalLine() const { return m_goal; }
    QWidget* annotation() const;
    // The annotation's two lines, day over words, joined by a line feed.
    QString annotationText() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyColours();
    void placeOverlays();

    QList<GoalsManager::DayTotal> m_values;
    qint64 m_dailyGoal = 0;
    std::optional<QDate> m_selectedDay;
    QBarSet* m_today;
    QBarSet* m_others;
    QCategoryAxis* m_days;
    QValueAxis* m_words;
    QLineSeries* m_goal;
    QGraphicsSimpleTextItem* m_goalLabel = nullptr;
    DayAnnotation* m_annotation = nullptr;
};
