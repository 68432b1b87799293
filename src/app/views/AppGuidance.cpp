#include "AppGuidance.h"

#include "DailyReminder.h"

void AppGuidance::startDailyReminderUpkeep(Workspace& workspace)
{
    // The window names the library it shows; the upkeep keeps it alive.
    if (m_workspace.get() == &workspace)
        DailyReminder::startDailyReminderUpkeep(m_workspace);
}
