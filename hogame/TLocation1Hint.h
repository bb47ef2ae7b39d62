#pragma once
// Location 1's story-bound hint maker: one sentence from a fixed decision tree over the location's
// progress. The scenes set the flags as the story advances; the task texts read them.
#include "files/XmlDocument.h"
#include "hogame/GameInterfaces.h"

class TLocation1Hint : public THintMakerInterface, public TProfilePart {
public:
    bool MakeHint() override;
    void OnHintReady() override {}
    // The flags start afresh with the scenes, which are built anew for each player.
    void ResetForNewGame() override {}
    // "Location1Hint" under the profile's root.
    void Save(XmlElementRef root) override;
    void Load(XmlElementRef root) override;

    bool m_bBeenToPyramid = false;
    bool m_bMachetteSharp = false;
    bool m_bToGetSollutionForCrocodile = false;
    bool m_bGotSollutionForCrocodile = false;
    bool m_bMachetteUsedOnLianas = false;
    bool m_bMachetteUsedOnWood = false;
    bool m_bToGetNails = false;
    bool m_bGotSunDisk = false;
    bool m_bKnowHowToGetIntoPyramide = false;
};

// The game application's location-1 hint maker (null before the scenes are built).
TLocation1Hint* GameLocation1Hint();
