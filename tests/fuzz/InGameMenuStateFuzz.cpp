// The in-game menu's saved state: a profile is read as the game loads one, and each of its scene
// state elements as the menu reads its "InGameMenu" child (the final action), then written back.
#include "ProfileInput.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "hogame/TInGameMenu.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    GameSaveDocument doc;
    TiXmlElement* root = fuzz::LoadProfile(doc, data, size);
    if (!root)
        return 0;
    TInGameMenu menu;
    menu.Load(xmltest::Ref(root));
    for (TiXmlElement* state = root->FirstChildElement(); state; state = state->NextSiblingElement()) {
        menu.Load(xmltest::Ref(state));
        menu.Save(xmltest::Ref(state));
    }
    TiXmlElement out("Screen_1_1_State");
    menu.Save(xmltest::Ref(out));
    return menu.GetFinalAction().size() <= size ? 0 : 0;
}
