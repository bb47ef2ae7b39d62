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
    hints.Load(xmltest::Ref(root));
    hints.Update();
    TLocation1Hint location1;
    location1.Load(xmltest::Ref(root));
    TLocation2Hint location2;
    location2.Load(xmltest::Ref(root));
    TEffectsManager effects;
    effects.Load(xmltest::Ref(root));
    THintWindow window;
    window.Load(xmltest::Ref(root));
    TiXmlElement out("GameApp");
    hints.Save(xmltest::Ref(out));
    location1.Save(xmltest::Ref(out));
    location2.Save(xmltest::Ref(out));
    effects.Save(xmltest::Ref(out));
    window.Save(xmltest::Ref(out));
    return hints.m_iHintAvailable >= 0 && hints.m_iHintAvailable <= 9 ? 0 : 0;
}
