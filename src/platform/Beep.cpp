/*
 * Holds one process-wide player function; playing does nothing while it is empty.
 */
#include "Beep.h"

namespace {

Beep::Player& player()
{
    static Beep::Player current;
    return current;
}

}  // namespace

void Beep::play()
{
    if (player())
        player()();
}

void Beep::setPlayer(Player newPlayer)
{
    player() = std::move(newPlayer);
}
