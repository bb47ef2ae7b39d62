// The in-game menu's saved state: every scene state element of a profile read as the menu reads its
// "InGameMenu" child (the final action), then written back.
#include <cstddef>
#include <cstdint>
#include <string>

#include <tinyxml.h>

#include "hogame/TInGameMenu.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TiXmlDocument doc;
    const std::string text(reinterpret_cast<const char*>(data), size);
    doc.Parse(text.c_str());
    TiXmlElement* root = doc.RootElement();
    if (!root)
        return 0;
    TInGameMenu menu;
    menu.Load(root);
    for (TiXmlElement* state = root->FirstChildElement(); state; state = state->NextSiblingElement()) {
        menu.Load(state);
        menu.Save(state);
    }
    TiXmlElement out("Screen_1_1_State");
    menu.Save(&out);
    return menu.GetFinalAction().size() <= size ? 0 : 0;
}
