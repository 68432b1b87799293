#pragma once

// What the editor page shows of the text typed at the end of a sheet, and
// what the sheet's file holds of it, in the order the program learns of
// each: the page's count of characters, which it sends as it draws them,
// each save of the sheet, heard once the save road has written the file,
// and the typist's clock: a tick each time a key is due, typed or not.
#include "TiptapBridge.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class ShownAndSaved {
public:
    enum class Kind { shown, saved, tick };
    struct Event {
        Kind kind = Kind::shown;
        qint64 typed = 0;  // characters of the typed text shown, or in the file
        qint64 atMs = 0;
    };

    // `ending` ends the sheet's last block before the typing; `shownBefore`
    // is the page's count of characters then.
    ShownAndSaved(TiptapBridge* bridge, QString ending, qint64 shownBefore)
        : m_ending(std::move(ending))
        , m_shownBefore(shownBefore)
    {
        m_clock.start();
        // After the save road's own connection: the file is written by then.
        m_connections.append(QObject::connect(bridge, &TiptapBridge::statsReported, [this](const TiptapStats& stats) {
            m_events.append({Kind::shown, stats.chars - m_shownBefore, m_clock.elapsed()});
        }));
        m_connections.append(QObject::connect(bridge, &TiptapBridge::contentChanged, [this](const QString& html) {
            m_events.append({Kind::saved, typedIn(html), m_clock.elapsed()});
        }));
    }
    ~ShownAndSaved()
    {
        for (const QMetaObject::Connection& connection : m_connections)
            QObject::disconnect(connection);
    }

    const QList<Event>& events() const { return m_events; }
    // A key is due.
    void tick() { m_events.append({Kind::tick, 0, m_clock.elapsed()}); }
    // The most characters of the typed text the file held, or the page showed.
    qint64 saved() const { return most(Kind::saved); }
    qint64 shown() const { return most(Kind::shown); }

    // Each count of characters the page showed that the file did not hold
    // by the `ticks`-th tick of the typist's clock after it; described.
    QStringList savedTooLate(int ticks) const
    {
        QStringList late;
        for (qsizetype i = 0; i < m_events.size(); ++i) {
            if (m_events.at(i).kind != Kind::shown)
                continue;
            qint64 savedSoFar = 0;
            int ticksSince = 0;
            for (qsizetype j = 0; j < m_events.size() && (j <= i || ticksSince < ticks); ++j) {
                if (m_events.at(j).kind == Kind::saved)
                    savedSoFar = std::max(savedSoFar, m_events.at(j).typed);
                else if (m_events.at(j).kind == Kind::tick && j > i)
                    ++ticksSince;
            }
            if (ticksSince == ticks && savedSoFar < m_events.at(i).typed)
                late.append(QStringLiteral("%1 characters shown at %2 ms, %3 in the file %4 ticks later")
                                .arg(m_events.at(i).typed)
                                .arg(m_events.at(i).atMs)
                                .arg(savedSoFar)
                                .arg(ticks));
        }
        return late;
    }

    // The longest a character the page showed waited until the file held
    // it; none when one never got there.
    std::optional<qint64> longestWaitMs() const
    {
        qint64 longest = 0;
        for (qsizetype i = 0; i < m_events.size(); ++i) {
            const Event& shown = m_events.at(i);
            if (shown.kind != Kind::shown || shown.typed <= 0)
                continue;
            qsizetype save = i + 1;
            while (save < m_events.size()
                   && !(m_events.at(save).kind == Kind::saved && m_events.at(save).typed >= shown.typed))
                ++save;
            // Saved already, before the page's count came.
            qint64 savedBefore = 0;
            for (qsizetype j = 0; j < i; ++j)
                if (m_events.at(j).kind == Kind::saved)
                    savedBefore = std::max(savedBefore, m_events.at(j).typed);
            if (savedBefore >= shown.typed)
                continue;
            if (save == m_events.size())
                return std::nullopt;
            longest = std::max(longest, m_events.at(save).atMs - shown.atMs);
        }
        return longest;
    }

private:
    qint64 most(Kind kind) const
    {
        qint64 most = 0;
        for (const Event& event : m_events)
            if (event.kind == kind)
                most = std::max(most, event.typed);
        return most;
    }

    // The typed characters at the end of the sheet's last block.
    qint64 typedIn(const QString& html) const
    {
        const qsizetype at = html.lastIndexOf(m_ending);
        if (at < 0)
            return 0;
        const qsizetype from = at + m_ending.size();
        const qsizetype end = html.indexOf(u"</p>", from);
        return end < 0 ? 0 : end - from;
    }

    QString m_ending;
    qint64 m_shownBefore;
    QElapsedTimer m_clock;
    QList<Event> m_events;
    QList<QMetaObject::Connection> m_connections;
};
