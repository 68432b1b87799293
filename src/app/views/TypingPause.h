#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <vector>

// Work that would take the editor from under the writer's hands, such as a
// file a later launch handed over opening as the sheet shown, waits while
// the writer types and runs once the keys have paused; with no key lately
// it runs at once. Every key the program gets counts, wherever it goes.
class TypingPause final : public QObject {
    Q_OBJECT
public:
    // Longer than the gap between two keys, or two words, even of a slow
    // typist, so a word is never cut; short enough that the file shows when
    // the writer stops to think, as at the end of a sentence, and not so
    // late that it seems lost.
    static constexpr std::chrono::milliseconds pause{1000};
    // Once the pause seems over, work that waited waits this much longer and
    // runs only if no key came meanwhile: a program stalled on a busy
    // machine may see the pause end before it has read keys that came in
    // during the stall.
    static constexpr std::chrono::milliseconds lastLook{100};

    explicit TypingPause(QObject* parent = nullptr);
    ~TypingPause() override;

    // Runs `work` once no key has come for `pause`: at once, or later on a
    // turn of its own; work given earlier runs first.
    void whenPaused(std::function<void()> work);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::chrono::milliseconds sinceKey() const;
    void check();
    void runWaiting();

    QElapsedTimer m_sinceKey;
    QTimer m_check;
    bool m_lookedAgain = false;
    std::vector<std::function<void()>> m_waiting;
};
