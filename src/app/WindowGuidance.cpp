#include "WindowGuidance.h"

#include "UserDefaults.h"

bool WindowGuidance::whatsNewShouldShow()
{
    return UserDefaults::standard().stringValue(whatsNewVersionKey) != whatsNewVersion;
}
