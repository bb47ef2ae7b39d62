// The hint parts' saved state: a profile, read as the game loads one, gives its "HintManager",
// "Location1Hint" and "Location2Hint" under the root and a scene's "EffectsManager" and "HintWindow",
// which are read back and written again.
#include "ProfileInput.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "hogame/TEffectsManager.h"
#include "hogame/THintManager.h"
#include "hogame/THintWindow.h"
#include "hogame/TLocation1Hint.h"
#include "hogame/TLocation2Hint.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    GameSaveDocument doc;
    TiXmlElement* root = fuzz::LoadProfile(doc, data, size);
    if (!root)
        return 0;
    THintManager hints;
    hints.Load(root);
    hints.Update();
    TLocation1Hint location1;
    location1.Load(root);
    TLocation2Hint location2;
    location2.Load(root);
    TEffectsManager effects;
    effects.Load(root);
    THintWindow window;
    window.Load(root);
    TiXmlElement out("GameApp");
    hints.Save(&out);
    location1.Save(&out);
    location2.Save(&out);
    effects.Save(&out);
    window.Save(&out);
    return hints.m_iHintAvailable >= 0 && hints.m_iHintAvailable <= 9 ? 0 : 0;
}
