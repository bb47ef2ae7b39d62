// Process entry. The game's own start-up grows here as the application object lands.
#include "core/GameClock.h"

#include <cstdio>

int main(int, char**)
{
    StartGameClock();
    std::printf("Quorvane - a hidden-object adventure (framework under construction; nothing to play yet)\n");
    return 0;
}
