/*
 * Picks one sentence for the first step of the location not yet done, and stores the flags that
 * decide it. MakeHint mixes two sources: the scenes' own state numbers, read through SceneFlag,
 * and the boolean members kept here. Save and Load pass those members through one shared table.
 */
#include "hogame/TLocation1Hint.h"

#include <utility>

#include "hogame/GameApp.h"
#include "hogame/TSceneFlags.h"
#include "hogame/LocationHintFlags.h"

namespace {

using FlagList = std::pair<const char*, bool TLocation1Hint::*>;
// Save and Load both work from this table, so a new flag must be added here to be stored at all.
const FlagList kLocation1Flags[] = {
    {"m_bBeenToPyramid", &TLocation1Hint::m_bBeenToPyramid},
    {"m_bMachetteSharp", &TLocation1Hint::m_bMachetteSharp},
    {"m_bToGetSollutionForCrocodile", &TLocation1Hint::m_bToGetSollutionForCrocodile},
    {"m_bGotSollutionForCrocodile", &TLocation1Hint::m_bGotSollutionForCrocodile},
    {"m_bMachetteUsedOnLianas", &TLocation1Hint::m_bMachetteUsedOnLianas},
    {"m_bMachetteUsedOnWood", &TLocation1Hint::m_bMachetteUsedOnWood},
    {"m_bToGetNails", &TLocation1Hint::m_bToGetNails},
    {"m_bGotSunDisk", &TLocation1Hint::m_bGotSunDisk},
    {"m_bKnowHowToGetIntoPyramide", &TLocation1Hint::m_bKnowHowToGetIntoPyramide},
};

} // namespace

// The order of the tests is the order of the story, and the first match wins. State 0 of screen
// 1_2 is caught at the top, so with m_bToGetNails set the tent sentence near the end is for states
// 1 and 2.
bool TLocation1Hint::MakeHint()
{
    const char* g = "hint_loc1";
    if (SceneFlag(STATE_SCREEN_1_2, "m_iCurState") == 0)
        SayHint(g, "Let's get into a tent.");
    else if (SceneFlag(STATE_SCREEN_1_4, "m_iCurState") == 0)
        SayHint(g, "Let's throung the jungles.");
    else if (!m_bBeenToPyramid)
        SayHint(g, "I have to make my way to a pyramide.");
    else if (!m_bMachetteSharp)
        SayHint(g, m_bToGetSollutionForCrocodile && !m_bGotSollutionForCrocodile
                       ? "I have to find something to put in the crocodile's mouth."
                       : "It is a good idea to make my machette sharp.");
    else if (!m_bMachetteUsedOnLianas)
        SayHint(g, "I think I've seen something under the lianas to the right of the tent.");
    else if (!m_bMachetteUsedOnWood)
        SayHint(g, "I think I should look at the wood near the well on the path to the pyramid.");
    else if (!m_bGotSunDisk)
        SayHint(g, m_bToGetNails && SceneFlag(STATE_SCREEN_1_2, "m_iCurState") < 3
                       ? "May be there is something I've forgotten in the tent."
                       : "I have to make my way to sun temple.");
    else
        SayHint(g, "As I have a sun disc, I can try to enter the pyramide.");
    // False whichever sentence was shown; no step here answers true as the first steps of location
    // 2 do.
    return false;
}

void TLocation1Hint::Save(XmlElementRef root) { SaveHintFlags(*this, kLocation1Flags, "Location1Hint", root); }
void TLocation1Hint::Load(XmlElementRef root) { LoadHintFlags(*this, kLocation1Flags, "Location1Hint", root); }

TLocation1Hint* GameLocation1Hint()
{
    // dynamic_cast passes a null pointer through, so an unset hint maker also yields null.
    return gGameApp ? dynamic_cast<TLocation1Hint*>(gGameApp->m_pLocation1Hint.get()) : nullptr;
}
