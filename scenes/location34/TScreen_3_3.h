#pragma once
// The generator, the hub of location 3: the box, the safe, the wires, the generator and its puzzles.
#include "scenes/location34/Location34Screen.h"

class TScreen_3_3 : public TLocation34Screen {
public:
    TScreen_3_3();

    // The safe's wheels show its combination.
    bool IsSafeCodeSet() const;

    // The generator runs.
    bool m_bGeneratorStarted = false;
    // Its turbine is repaired.
    bool m_bGeneratorFixed = false;
    // It feeds the network.
    bool m_bGeneratorConnectedToNetwork = false;
    // The wires are taped.
    bool m_bWiresTaped = false;
    // The cut-out has been taken from the safe.
    bool m_bCutOutTaken = false;
    // The empty can has been taken from the safe.
    bool m_bCanTaken = false;
    // The digits the safe's three wheels show.
    int m_iSafeCounter0 = 0;
    int m_iSafeCounter1 = 0;
    int m_iSafeCounter2 = 0;
    // The close-ups open.
    bool m_bZoom1 = false;
    bool m_bZoom2 = false;
    bool m_bZoom3 = false;
    bool m_bZoom4 = false;

protected:
    MemberList Members() override;
};
