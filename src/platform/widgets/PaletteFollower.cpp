#include "PaletteFollower.h"

#include <QEvent>
#include <QWidget>

namespace {

class PaletteFollower final : public QObject {
    Q_OBJECT
public:
    PaletteFollower(QWidget* widget, const char* purpose, std::function<void()> restyle)
        : QObject(widget), m_restyle(std::move(restyle))
    {
        setObjectName(QString::fromLatin1(purpose));
        widget->installEventFilter(this);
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

}  // namespace

void followPalette(QWidget* widget, const char* purpose, std::function<void()> restyle)
{
    delete widget->findChild<PaletteFollower*>(QString::fromLatin1(purpose), Qt::FindDirectChildrenOnly);
    new PaletteFollower(widget, purpose, std::move(restyle));
}

#include "PaletteFollower.moc"
