/*
 * Hands out one process-wide event object, made on first use and never deleted.
 */
#include "AppEvents.h"

AppEvents& AppEvents::instance()
{
    static AppEvents* const events = new AppEvents();
    return *events;
}
