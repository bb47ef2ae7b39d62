#pragma once
// The story-bound hint makers of locations 1 and 2: one sentence from a fixed decision tree over the
// location's progress. The scenes set the flags as the story advances; the task texts read them.
#include "hogame/GameInterfaces.h"

class TLocation1Hint : public THintMakerInterface, public TProfilePart {
public:
    bool MakeHint() override;
    void OnHintReady() override {}
    // "Location1Hint" under the profile's root.
    void Save(TiXmlElement* root) override;
    void Load(TiXmlElement* root) override;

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

class TLocation2Hint : public THintMakerInterface, public TProfilePart {
public:
    bool MakeHint() override;
    void OnHintReady() override {}
    // "Location2Hint" under the profile's root.
    void Save(TiXmlElement* root) override;
    void Load(TiXmlElement* root) override;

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

// The game application's location hint makers (null before the scenes are built).
TLocation1Hint* GameLocation1Hint();
TLocation2Hint* GameLocation2Hint();
