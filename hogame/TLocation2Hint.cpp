/*
 * Chooses the hint for the first unfinished step and tells the caller, by the return value, which
 * group the step came from. The steps stand in two ordered tables of condition and sentence, the
 * second reached only when nothing in the first applies. Most conditions are members stored
 * through the flag table; two are read live from screen 2_4.
 */
#include "hogame/TLocation2Hint.h"

#include <utility>

#include "hogame/GameApp.h"
#include "hogame/LocationHintFlags.h"
#include "hogame/TSceneFlags.h"

namespace {

using Flag2List = std::pair<const char*, bool TLocation2Hint::*>;
// The one list that both Save and Load go through; a flag left out of it would not be stored. The
// three m_bToFind flags are stored here although MakeHint does not read them.
const Flag2List kLocation2Flags[] = {
    {"m_bLeverPicked", &TLocation2Hint::m_bLeverPicked},
    {"m_bPropellerPicked", &TLocation2Hint::m_bPropellerPicked},
    {"m_bAutogenPicked", &TLocation2Hint::m_bAutogenPicked},
    {"m_bRuskPicked", &TLocation2Hint::m_bRuskPicked},
    {"m_bRuskInstalled", &TLocation2Hint::m_bRuskInstalled},
    {"m_bBlackPicked", &TLocation2Hint::m_bBlackPicked},
    {"m_bWhitePicked", &TLocation2Hint::m_bWhitePicked},
    {"m_bPicturePainted", &TLocation2Hint::m_bPicturePainted},
    {"m_bLotusGot", &TLocation2Hint::m_bLotusGot},
    {"m_bMirrorGot", &TLocation2Hint::m_bMirrorGot},
    {"m_bToFindLotos", &TLocation2Hint::m_bToFindLotos},
    {"m_bToFindChalks", &TLocation2Hint::m_bToFindChalks},
    {"m_bToFindMirror", &TLocation2Hint::m_bToFindMirror},
};

} // namespace

bool TLocation2Hint::MakeHint()
{
    const char* g = "hint_loc2";
    struct Step {
        bool applies;
        const char* text;
    };
    // Conditions are worked out when the array is built, and the loop then takes the first that
    // holds, so the order of the rows is the priority. With the lever picked but neither propeller
    // nor autogen, the windmill sentence is shown and true returned.
    const Step spending[] = {
        {!m_bLeverPicked, "I need some lever."},
        {!m_bPropellerPicked, "I need some windmill."},
        {!m_bAutogenPicked, "I need to take some autogen to explore the plane."},
        {!m_bRuskPicked, "I think I should go back and explore the plane."},
    };
    for (const Step& s : spending)
        if (s.applies) {
            SayHint(g, s.text);
            return true;
        }
    // Reached only with all four earlier items picked. A screen 2_4 that is not built reads 0, so
    // its two steps then count as still to do.
    const Step free[] = {
        {!m_bRuskInstalled, "I think the rusk I've got will be liked by mouse in the house."},
        {SceneFlag(STATE_SCREEN_2_4, "m_bRedPicked") == 0, "May be the mouse can help me to take the red chalk."},
        {!m_bBlackPicked, "I need a black chalk, or some coal. And where have I seen a coal, or some firewood?"},
        {SceneFlag(STATE_SCREEN_2_4, "m_bLionHead") == 0,
         "There was lion statue without a head, and it seams like someone has hidden it."},
        {!m_bWhitePicked, "I need to search temple more carefully"},
        {!m_bPicturePainted, "Now I've got enough chalks to paint a picture near the Budda's statue."},
        {!m_bLotusGot, "Budda is usually carring a lotos in his hand, but where can I take it in these snows?"},
        {!m_bMirrorGot, "Let's put the lotus I've got into Budda's hand."},
    };
    for (const Step& s : free)
        if (s.applies) {
            SayHint(g, s.text);
            return false;
        }
    // Every step is done, so this sentence repeats on each further call.
    SayHint(g, "Let's go to that room with mirrors.");
    return false;
}

void TLocation2Hint::Save(XmlElementRef root) { SaveHintFlags(*this, kLocation2Flags, "Location2Hint", root); }
void TLocation2Hint::Load(XmlElementRef root) { LoadHintFlags(*this, kLocation2Flags, "Location2Hint", root); }

TLocation2Hint* GameLocation2Hint()
{
    return gGameApp ? dynamic_cast<TLocation2Hint*>(gGameApp->m_pLocation2Hint.get()) : nullptr;
}
