// The game's state machine. Until the screens exist a state is only recorded.
#include "hogame/GameApp.h"

void GameApp::SetState(GameState state, bool noSaveAfterEnter)
{
    (void)noSaveAfterEnter;
    m_iState = state;
    // The quit state ends the run at once; none of the shut-down steps run again.
    if (state == STATE_QUIT)
        m_bShutdown = true;
}
