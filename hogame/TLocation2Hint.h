#pragma once
// Location 2's story-bound hint maker: one sentence from a fixed decision tree over the location's
// progress; the first four steps spend the hint. The scenes set the flags; the task texts read them.
#include "files/XmlDocument.h"
#include "hogame/GameInterfaces.h"

class TLocation2Hint : public THintMakerInterface, public TProfilePart {
public:
    bool MakeHint() override;
    void OnHintReady() override {}
    // The flags start afresh with the scenes, which are built anew for each player.
    void ResetForNewGame() override {}
    // "Location2Hint" under the profile's root.
    void Save(XmlElementRef root) override;
    void Load(XmlElementRef root) override;

    bool m_bLeverPicked = false;
    bool m_bPropellerPicked = false;
    bool m_bAutogenPicked = false;
    bool m_bRuskPicked = false;
    bool m_bRuskInstalled = false;
    bool m_bBlackPicked = false;
    bool m_bWhitePicked = false;
    bool m_bPicturePainted = false;
    bool m_bLotusGot = false;
    bool m_bMirrorGot = false;
    bool m_bToFindLotos = false;
    bool m_bToFindChalks = false;
    bool m_bToFindMirror = false;
};

// The game application's location-2 hint maker (null before the scenes are built).
TLocation2Hint* GameLocation2Hint();
