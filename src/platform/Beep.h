#pragma once

#include <functional>

// The system beep that answers a refusal that is not an error (a key with
// nothing to do, a mode that cannot be shown). One function for the whole
// program: the application installs the desktop's beep, tests count calls.
namespace Beep {

using Player = std::function<void()>;

void play();
// Replaces the player (an empty one restores the default, which does nothing
// until the application installs the desktop's).
void setPlayer(Player player);

}  // namespace Beep
