#pragma once
// The debug overlay's images and figures, shared by the overlay routines and the application's
// destructor.
namespace Vyrn {

class DDImage;

// The frame rate or mouse position, and the demo clock; made on the display on first use.
extern DDImage* gOverlayImage;
extern DDImage* gDemoClockImage;
// The frame rate the overlay shows.
extern int gFpsValue;

// Deletes the overlay images and fonts and sets every figure back to its start: the display they
// belong to goes with the application.
void ResetDebugOverlayGlobals();

} // namespace Vyrn
