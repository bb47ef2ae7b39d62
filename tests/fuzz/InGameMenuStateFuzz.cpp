// The in-game menu's saved state: every scene state element of a profile read as the menu reads its
// "InGameMenu" child (the final action), then written back.
#include "FuzzSupport.h"
#include <cstddef>
#include <cstdint>
#include <string>

#include <tinyxml.h>

#include "hogame/TInGameMenu.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TiXmlDocument doc;
    TiXmlElement* root = fuzz::ParseRoot(doc, data, size);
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
