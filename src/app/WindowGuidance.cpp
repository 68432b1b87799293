/*
 * Answers the default what's-new question by passing it on to WhatsNew.
 */
#include "WindowGuidance.h"

bool WindowGuidance::whatsNewShouldShow()
{
    return WhatsNew::shouldShow();
}
