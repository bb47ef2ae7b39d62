// Puzzle 1_1b of the camp: the machete cuts the lianas off the bas-relief.
#include "scenes/location1/TScreen_1_1.h"

void TScreen_1_1::OnPuzzleBClose(void*) {}
void TScreen_1_1::OnMacheteStencilClick() {}
void TScreen_1_1::OnLianaTraced(void*) {}
void TScreen_1_1::OnLianaFailed(void*) {}
void TScreen_1_1::OnLianaCutEnd(void*) {}
void TScreen_1_1::OnSkipPuzzleB(void*) {}
void TScreen_1_1::StartLianaCut() {}
void TScreen_1_1::RestorePuzzleBVisuals() {}
