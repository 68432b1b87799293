/*
 * Finds the context a view belongs to and publishes the window's state through it. Each publish
 * method stores the value before it emits, so a slot that reads the getter sees the new state, and
 * an equal value returns early without a signal.
 */
#include "WindowContext.h"

WindowContext::WindowContext(QObject* parent) : QObject(parent) {}

WindowContext& WindowContext::of(const QObject* object)
{
    for (const QObject* ancestor = object; ancestor; ancestor = ancestor->parent()) {
        // Looks at direct children only; a recursive search from a shared ancestor could find a
        // context that belongs to another branch.
        if (auto* context = ancestor->findChild<WindowContext*>(QString(), Qt::FindDirectChildrenOnly))
            return *context;
    }
    return inert();
}

WindowContext& WindowContext::inert()
{
    static WindowContext* const context = new WindowContext();
    return *context;
}

void WindowContext::publishColumnLayout(ColumnLayout layout)
{
    if (m_columnLayout == layout)
        return;
    m_columnLayout = layout;
    emit columnLayoutChanged();
}

void WindowContext::publishDetailMode(DetailMode mode)
{
    if (m_detailMode == mode)
        return;
    m_detailMode = mode;
    emit detailModeChanged();
}

void WindowContext::publishCanShowIndexCards(bool can)
{
    if (m_canShowIndexCards == can)
        return;
    m_canShowIndexCards = can;
    emit canShowIndexCardsChanged();
}

void WindowContext::publishShownCards(const std::optional<ShownCards>& shown)
{
    if (m_shownCards == shown)
        return;
    m_shownCards = shown;
    emit shownCardsChanged();
}
