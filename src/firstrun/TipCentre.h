#pragma once

#include "Tips.h"

#include <QObject>
#include <QPointer>

class EditorSettings;
class UserDefaults;

// Decides which tips may be on screen: a tip's rule holds once its event was
// donated often enough; a tip acted upon or closed goes for good; and once a
// tip has first appeared on a day, no other tip first appears before the
// next day. Counts, retired tips and first appearances live in the user
// defaults, so they survive a restart; days come from the current clock.
class TipCentre : public QObject {
    Q_OBJECT
public:
    explicit TipCentre(UserDefaults& defaults, QObject* parent = nullptr);

    // The typewriter tip never shows while typewriter mode is on, and goes
    // for good when the mode is turned on, by any means.
    void followTypewriter(const EditorSettings& settings);

    void donate(const QString& event);
    // A damaged or missing count reads as 0.
    qint64 donations(const QString& event) const;

    void invalidate(Tip tip);
    bool isInvalidated(Tip tip) const;

    // Rule met, not retired, not barred by typewriter mode.
    bool isEligible(Tip tip) const;
    // Eligible, and either seen before or no other tip first appeared today.
    bool mayShow(Tip tip) const;
    // The tip is on screen: the first time, today becomes its day.
    void markShown(Tip tip);

    static inline const QString countsKey = QStringLiteral("tips_event_counts");
    static inline const QString retiredKey = QStringLiteral("tips_invalidated");
    static inline const QString firstShownKey = QStringLiteral("tips_first_shown");

signals:
    // A count, a retirement or a first appearance changed: tips on screen ask again.
    void changed();

private:
    QVariantMap firstShown() const;

    UserDefaults& m_defaults;
    QPointer<const EditorSettings> m_settings;
};
