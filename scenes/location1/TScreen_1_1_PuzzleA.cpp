// Puzzle 1_1a of the camp: the magnifier burns a path into the paper.
#include "scenes/location1/TScreen_1_1.h"

void TScreen_1_1::OnPuzzleAClose(void*) {}
void TScreen_1_1::OnMagnifierTargetClick() {}
void TScreen_1_1::OnPuzzleAStep(void*) {}
void TScreen_1_1::OnPuzzleATraced(void*) {}
void TScreen_1_1::OnPuzzleAFailed(void*) {}
void TScreen_1_1::OnPartLoopEnd(void*) {}
void TScreen_1_1::OnSkipPuzzleA(void*) {}
void TScreen_1_1::FadeInWidget(const std::string&) {}
void TScreen_1_1::FadeOutWidget(const std::string&) {}
bool TScreen_1_1::MagnifierMouseDown(int, int, int, int) { return false; }
bool TScreen_1_1::MagnifierMouseUp(int, int, int, int) { return false; }
bool TScreen_1_1::MagnifierStep() { return false; }
void TScreen_1_1::RestorePuzzleAVisuals() {}
