#pragma once

#include "Scheduler.h"

#include <QObject>

#include <optional>

// When the board's read-only banner shows: from each attempt to change the
// guide until five seconds after the latest one, or until it is clicked.
// The hiding runs on the main queue's scheduler, so tests move time by hand.
class ReadOnlyHintTimer final : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds shownFor{5000};

    explicit ReadOnlyHintTimer(QObject* parent = nullptr);
    ~ReadOnlyHintTimer() override;

    bool isShown() const { return m_shown; }
    void show();
    void hide();

signals:
    void shownChanged(bool shown);

private:
    void cancelTask();
    void setShown(bool shown);

    bool m_shown = false;
    std::optional<Scheduler::TaskId> m_task;
};
