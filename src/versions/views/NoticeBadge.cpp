/*
 * Shows one notice at a time in a painted capsule that slides in over its parent window and goes
 * away by itself. showNotice() stores the notice, sizes the widget by it, starts the animation and
 * schedules finish() on the main queue; finish() clears the notice, hides the widget and emits
 * expired(). m_notice drives both size and painting, so it has to be set before either is asked
 * for. A newer notice cancels the pending task and takes over the same widget.
 */
#include "NoticeBadge.h"

#include "SymbolIcons.h"

#include <QAccessible>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>
#include <QParallelAnimationGroup>
#include <QPointer>
#include <QPropertyAnimation>

namespace {

constexpr int horizontalPadding = 14;
constexpr int verticalPadding = 7;
constexpr int symbolGap = 6;
// The widget is this much larger than the capsule on each side. Its top therefore goes to
// topMargin - shadowRoom = 12 - 10 = 2, which puts the capsule's own edge at 12.
constexpr int shadowRoom = 10;  // around the capsule, for its shadow

}  // namespace

NoticeBadge::NoticeBadge(QWidget* window)
    : QWidget(window)
    , m_opacity(new QGraphicsOpacityEffect(this))
    , m_animation(new QParallelAnimationGroup(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    QFont callout = font();
    callout.setWeight(QFont::Medium);
    setFont(callout);
    setGraphicsEffect(m_opacity);
    hide();

    // Parenting an animation to the group adds it there. showNotice() fetches them by index, so
    // the slide must stay first and the fade second.
    auto* slide = new QPropertyAnimation(this, "pos", m_animation);
    slide->setDuration(animationMilliseconds);
    slide->setEasingCurve(QEasingCurve::OutCubic);
    auto* fade = new QPropertyAnimation(m_opacity, "opacity", m_animation);
    fade->setDuration(animationMilliseconds);
    fade->setEasingCurve(QEasingCurve::OutCubic);

    window->installEventFilter(this);
}

NoticeBadge::~NoticeBadge()
{
    // Takes the pending expiry off the queue, which outlives this widget.
    Scheduler::mainQueue().cancel(m_expiry);
}

void NoticeBadge::showNotice(const VersionNotice& notice)
{
    m_notice = notice;
    m_symbol = SymbolIcons::pixmap(notice.systemImage, fontMetrics().height(), palette().color(QPalette::WindowText),
                                   devicePixelRatioF());
    setAccessibleName(notice.text);
    resize(sizeHint());
    raise();
    show();

    // Slides down from the top edge while it fades in.
    const int width = parentWidget()->width();
    // Starts fully above the window. In a window 800 wide, a badge of 200 by 50 moves from (300,
    // -50) to (300, 2).
    const QPoint from((width - this->width()) / 2, -height());
    const QPoint to((width - this->width()) / 2, topMargin - shadowRoom);
    auto* slide = static_cast<QPropertyAnimation*>(m_animation->animationAt(0));
    auto* fade = static_cast<QPropertyAnimation*>(m_animation->animationAt(1));
    // Stopped before new values are set, so a notice arriving in mid-slide starts again from the
    // top.
    m_animation->stop();
    slide->setStartValue(from);
    slide->setEndValue(to);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    m_animation->start();
    update();

    QAccessibleEvent announcement(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&announcement);
    // The replaced notice's time ends here.
    Scheduler::mainQueue().cancel(m_expiry);
    // The time runs from here and so includes the 200 ms of the animation.
    m_expiry = Scheduler::mainQueue().schedule(std::chrono::milliseconds(shownMilliseconds), [self = QPointer(this)] {
        if (self)
            self->finish();
    });
}

QSize NoticeBadge::sizeHint() const
{
    if (!m_notice)
        return {};
    const QFontMetrics metrics = fontMetrics();
    const int content = metrics.height() + symbolGap + metrics.horizontalAdvance(m_notice->text);
    // With a font height of 16 and a text 100 wide, the content is 16 + 6 + 100 = 122 and the
    // widget 170 by 50.
    return {content + 2 * horizontalPadding + 2 * shadowRoom, metrics.height() + 2 * verticalPadding + 2 * shadowRoom};
}

void NoticeBadge::paintEvent(QPaintEvent*)
{
    if (!m_notice)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF capsule = QRectF(rect()).adjusted(shadowRoom, shadowRoom, -shadowRoom, -shadowRoom);
    const qreal radius = capsule.height() / 2;

    // A soft shadow, 2 px down.
    for (int step = 1; step <= 4; ++step) {
        // The four shapes overlap, so their faint alphas of 7 down to 4 add up to a shade that
        // thins outwards. The largest reaches 4 + 2 = 6 px below the capsule, within shadowRoom.
        QColor shade(0, 0, 0, 8 - step);
        painter.setPen(Qt::NoPen);
        painter.setBrush(shade);
        painter.drawRoundedRect(capsule.translated(0, 2).adjusted(-step, -step, step, step), radius + step, radius + step);
    }
    QColor material = palette().color(QPalette::Window);
    material.setAlphaF(0.94);
    painter.setBrush(material);
    painter.setPen(QPen(palette().color(QPalette::Mid), 1));
    // The half-pixel inset centres the 1 px outline on whole pixels, which keeps it sharp under
    // antialiasing.
    painter.drawRoundedRect(capsule.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);

    const QFontMetrics metrics = fontMetrics();
    const int symbolSize = metrics.height();
    const QPointF symbolAt(capsule.left() + horizontalPadding, capsule.top() + verticalPadding);
    painter.drawPixmap(symbolAt, m_symbol);
    painter.setPen(palette().color(QPalette::WindowText));
    const QRectF textBox(symbolAt.x() + symbolSize + symbolGap, capsule.top(), capsule.width(), capsule.height());
    painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft, m_notice->text);
}

bool NoticeBadge::eventFilter(QObject* watched, QEvent* event)
{
    // During the slide the animation sets the position at each step and would override a move made
    // here.
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible()
        && m_animation->state() != QAbstractAnimation::Running)
        place(topMargin - shadowRoom);
    return QWidget::eventFilter(watched, event);
}

void NoticeBadge::place(int top)
{
    move((parentWidget()->width() - width()) / 2, top);
}

void NoticeBadge::finish()
{
    // The id is saved before the reset, and the signal goes out last, so a slot that shows another
    // notice at once does not have it cleared or hidden again.
    const QUuid id = m_notice ? m_notice->id : QUuid();
    m_notice.reset();
    hide();
    emit expired(id);
}
