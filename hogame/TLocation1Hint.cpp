#include "hogame/TLocation1Hint.h"

#include <cstdlib>
#include <utility>

#include <tinyxml.h>

#include "files/LocTable.h"
#include "hogame/GameApp.h"
#include "hogame/TSceneFlags.h"
#include "hogame/THintWindow.h"

namespace {

using FlagList = std::pair<const char*, bool TLocation1Hint::*>;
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
using Flag2List = std::pair<const char*, bool TLocation2Hint::*>;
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

template <class T, class List>
void SaveFlags(const T& self, const List& list, const char* name, TiXmlElement* root)
{
    if (!root)
        return;
    while (TiXmlElement* old = root->FirstChildElement(name))
        root->RemoveChild(old);
    auto* e = new TiXmlElement(name);
    for (const auto& [key, member] : list)
        e->SetAttribute(key, self.*member ? 1 : 0);
    root->LinkEndChild(e);
}

template <class T, class List>
void LoadFlags(T& self, const List& list, const char* name, TiXmlElement* root)
{
    const TiXmlElement* e = root ? root->FirstChildElement(name) : nullptr;
    if (!e)
        return;
    for (const auto& [key, member] : list) {
        const char* v = e->Attribute(key);
        self.*member = v && std::strtol(v, nullptr, 10) != 0;
    }
}

void Say(const char* group, const char* text) { ShowHintWindowText(gLocTable.Get(group, text)); }

} // namespace

bool TLocation1Hint::MakeHint()
{
    const char* g = "hint_loc1";
    if (SceneFlag(STATE_SCREEN_1_2, "m_iCurState") == 0)
        Say(g, "Let's get into a tent.");
    else if (SceneFlag(STATE_SCREEN_1_4, "m_iCurState") == 0)
        Say(g, "Let's throung the jungles.");
    else if (!m_bBeenToPyramid)
        Say(g, "I have to make my way to a pyramide.");
    else if (!m_bMachetteSharp)
        Say(g, m_bToGetSollutionForCrocodile && !m_bGotSollutionForCrocodile
                   ? "I have to find something to put in the crocodile's mouth."
                   : "It is a good idea to make my machette sharp.");
    else if (!m_bMachetteUsedOnLianas)
        Say(g, "I think I've seen something under the lianas to the right of the tent.");
    else if (!m_bMachetteUsedOnWood)
        Say(g, "I think I should look at the wood near the well on the path to the pyramid.");
    else if (!m_bGotSunDisk)
        Say(g, m_bToGetNails && SceneFlag(STATE_SCREEN_1_2, "m_iCurState") < 3
                   ? "May be there is something I've forgotten in the tent."
                   : "I have to make my way to sun temple.");
    else
        Say(g, "As I have a sun disc, I can try to enter the pyramide.");
    return false;
}

void TLocation1Hint::Save(TiXmlElement* root) { SaveFlags(*this, kLocation1Flags, "Location1Hint", root); }
void TLocation1Hint::Load(TiXmlElement* root) { LoadFlags(*this, kLocation1Flags, "Location1Hint", root); }

bool TLocation2Hint::MakeHint()
{
    const char* g = "hint_loc2";
    struct Step {
        bool applies;
        const char* text;
    };
    const Step spending[] = {
        {!m_bLeverPicked, "I need some lever."},
        {!m_bPropellerPicked, "I need some windmill."},
        {!m_bAutogenPicked, "I need to take some autogen to explore the plane."},
        {!m_bRuskPicked, "I think I should go back and explore the plane."},
    };
    for (const Step& s : spending)
        if (s.applies) {
            Say(g, s.text);
            return true;
        }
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
            Say(g, s.text);
            return false;
        }
    Say(g, "Let's go to that room with mirrors.");
    return false;
}

void TLocation2Hint::Save(TiXmlElement* root) { SaveFlags(*this, kLocation2Flags, "Location2Hint", root); }
void TLocation2Hint::Load(TiXmlElement* root) { LoadFlags(*this, kLocation2Flags, "Location2Hint", root); }

TLocation1Hint* GameLocation1Hint()
{
    return gGameApp ? dynamic_cast<TLocation1Hint*>(gGameApp->m_pLocation1Hint.get()) : nullptr;
}

TLocation2Hint* GameLocation2Hint()
{
    return gGameApp ? dynamic_cast<TLocation2Hint*>(gGameApp->m_pLocation2Hint.get()) : nullptr;
}
