// The camp's close-up views: the view family shared by the zooms and the puzzles, the barrel and
// the beehive.
#include "scenes/location1/TScreen_1_1.h"

void TScreen_1_1::ShowZoom1(bool, bool) {}
void TScreen_1_1::ShowZoom2(bool, bool) {}
void TScreen_1_1::ShowPuzzleA(bool, bool) {}
void TScreen_1_1::ShowPuzzleB(bool, bool) {}
void TScreen_1_1::ShowPuzzleC(bool, bool) {}
void TScreen_1_1::OnZoom1Close(void*) {}
void TScreen_1_1::OnZoom2Close(void*) {}
void TScreen_1_1::OnCorkStencilClick() {}
void TScreen_1_1::OnPaperStencilClick() {}
void TScreen_1_1::OnLensStencilClick() {}
void TScreen_1_1::OnHammerClick(hxWidget*, PickableObject*) {}
void TScreen_1_1::OnCorkscrewClick(hxWidget*, PickableObject*) {}
void TScreen_1_1::OnCorkOut(void*) {}
void TScreen_1_1::OnZoom2ClosedForPuzzleA(void*) {}
void TScreen_1_1::OnPuzzleAClosed(void*) {}
void TScreen_1_1::OnFireZoomOpened(void*) {}
void TScreen_1_1::OnFireStarted(void*) {}
void TScreen_1_1::OnBeesGone(void*) {}
void TScreen_1_1::RestoreZoomVisuals() {}
