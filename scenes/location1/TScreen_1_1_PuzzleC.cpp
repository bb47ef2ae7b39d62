// Puzzle 1_1c of the camp: the mosaic lock, the rock and the cross-beams of the stone door.
#include "scenes/location1/TScreen_1_1.h"

void TScreen_1_1::OnPuzzleCClose(void*) {}
void TScreen_1_1::OnRockStencilClick() {}

int TScreen_1_1::CountInstalledLockParts() const
{
    int count = 0;
    for (bool installed : m_bLockPartInstalled)
        if (installed)
            ++count;
    return count;
}

void TScreen_1_1::SetupCrossBeams() {}
void TScreen_1_1::OnLockPartInsert(void*) {}
void TScreen_1_1::OnMosaicBlockClick(void*) {}
void TScreen_1_1::OnMosaicSolved(void*) {}
void TScreen_1_1::OnRockDestroyed(void*) {}
void TScreen_1_1::OnCrossBeamsSolved(void*) {}
void TScreen_1_1::OnSkipMosaic(void*) {}
void TScreen_1_1::OnSkipCrossBeams(void*) {}
void TScreen_1_1::RestorePuzzleCVisuals() {}
