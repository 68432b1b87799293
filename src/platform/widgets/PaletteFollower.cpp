#include "PaletteFollower.h"

#include <QEvent>
#include <QWidget>

namespace {

// Lives as the child of the widget it restyles and runs the restyling when
// the watched widget's palette changes.
class PaletteFollower final : public QObject {
    Q_OBJECT
public:
    PaletteFollower(QWidget* owner, QWidget* watched, const char* purpose, std::function<void()> restyle)
        : QObject(owner), m_restyle(std::move(restyle))
    {
        setObjectName(QString::fromLatin1(purpose));
        watched->installEventFilter(this);
        run();
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::PaletteChange)
            run();
        return false;
    }

private:
    void run()
    {
        // A restyling that sets the palette sends the event again.
        if (m_running)
            return;
        m_running = true;
        m_restyle();
        m_running = false;
    }

    std::function<void()> m_restyle;
    bool m_running = false;
};

void follow(QWidget* owner, QWidget* watched, const char* purpose, std::function<void()> restyle)
{
    delete owner->findChild<PaletteFollower*>(QString::fromLatin1(purpose), Qt::FindDirectChildrenOnly);
    new PaletteFollower(owner, watched, purpose, std::move(restyle));
}

}  // namespace

void followPalette(QWidget* widget, const char* purpose, std::function<void()> restyle)
{
    follow(widget, widget, purpose, std::move(restyle));
}

void setPaletteStyleSheet(QWidget* widget, const QString& styleSheet)
{
    // A sheet that colours the widget fixes its whole palette, so the widget
    // hears of no later change of the palette: the widget around it does.
    QWidget* around = widget->parentWidget() ? widget->parentWidget() : widget;
    follow(widget, around, "paletteStyleSheet", [widget, styleSheet] {
        // Emptied first, so that the colours are read from the palette the
        // widget inherits now, not from the one the old sheet fixed.
        widget->setStyleSheet({});
        widget->setStyleSheet(styleSheet);
    });
}

#include "PaletteFollower.moc"
