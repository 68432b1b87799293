#pragma once

#include "Scheduler.h"
#include "VersionNotice.h"

#include <QPixmap>
#include <QWidget>

#include <optional>

class QGraphicsOpacityEffect;
class QParallelAnimationGroup;

// The short notice at the top centre of a window ("Version Saved"): the
// notice's symbol and text in a capsule, 12 px below the top edge, sliding
// down and fading in over 0.2 s. Each notice stays 1.6 s from its own
// appearance, a newer one replacing it; clicks pass through to what lies
// beneath, and each new notice is announced to accessibility with its text.
class NoticeBadge : public QWidget {
    Q_OBJECT
public:
    static constexpr int shownMilliseconds = 1600;
    static constexpr int animationMilliseconds = 200;
    static constexpr int topMargin = 12;

    // Lays itself over `window`, following its size.
    explicit NoticeBadge(QWidget* window);
    ~NoticeBadge() override;

    void showNotice(const VersionNotice& notice);
    std::optional<VersionNotice> notice() const { return m_notice; }

    QSize sizeHint() const override;

signals:
    // The notice's 1.6 s are up (never sent for a notice that was replaced).
    void expired(const QUuid& id);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place(int top);
    void finish();

    std::optional<VersionNotice> m_notice;
    QPixmap m_symbol;
    Scheduler::TaskId m_expiry = 0;  // on the main queue
    QGraphicsOpacityEffect* m_opacity;
    QParallelAnimationGroup* m_animation;
};
