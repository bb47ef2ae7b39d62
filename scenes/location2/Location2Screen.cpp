/*
 * Starts the row's background effect, if it has one.
 */
#include "scenes/location2/Location2Screen.h"

#include "hogame/GameApp.h"

void TLocation2Screen::StartLoops()
{
    if (Row().backgroundLoop != kNoBackgroundLoop && gGameApp)
        gGameApp->m_SoundEffects.Play(Row().backgroundLoop, true);
}
