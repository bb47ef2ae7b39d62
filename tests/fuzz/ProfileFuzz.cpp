// The profile reader: a player's file is read, checked for its version and the state it resumes, and
// every part's element is found, read as the scenes read their state, replaced and written back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ProfileInput.h"
#include "hogame/GameSaveDocument.h"
#include "hogame/TGameCursor.h"
#include "hogame/TGameScreen.h"
#include "hogame/THiddenObjectGame.h"
#include "hogame/THiddenObjectsList.h"
#include "hogame/THiddenObjectsListPic.h"
#include "hogame/TInventory.h"

namespace {

// A scene's hidden-object part as every scene reads it, without layouts.
class FuzzScene : public THiddenObjectGame {
public:
    bool MakeHint() override { return false; }
    void OnHintReady() override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    GameSaveDocument doc;
    if (!fuzz::LoadProfile(doc, data, size))
        return 0;
    int state = 0;
    if (!doc.ReadResumableState(&state))
        doc.Reset();
    TiXmlElement* root = xmltest::Raw(doc.GetRoot());
    if (!root)
        return 0;
    std::string names;
    for (TiXmlElement* part = root->FirstChildElement(); part; part = part->NextSiblingElement()) {
        names += part->Value();
        for (TiXmlElement* inner = part->FirstChildElement(); inner; inner = inner->NextSiblingElement())
            for (const TiXmlAttribute* a = inner->FirstAttribute(); a; a = a->Next())
                state += ReadStateInt(xmltest::Ref(inner), a->Name());
    }
    // Every scene element's records and object lists, read in full and written back.
    FuzzScene scene;
    THiddenObjectsList list;
    THiddenObjectsListPic pictures;
    for (TiXmlElement* part = root->FirstChildElement(); part; part = part->NextSiblingElement()) {
        for (TiXmlElement* inner = part->FirstChildElement(); inner; inner = inner->NextSiblingElement()) {
            scene.Load(xmltest::Ref(inner), true);
            scene.Load(xmltest::Ref(inner), false);
            scene.Save(xmltest::Ref(inner));
        }
        list.Load(xmltest::Ref(part));
        pictures.Load(xmltest::Ref(part));
        list.Save(xmltest::Ref(part));
        pictures.Save(xmltest::Ref(part));
    }
    // The cursor's and the strip's elements under the root, read and written back.
    {
        TGameCursor cursor;
        TInventory inventory;
        cursor.Load(xmltest::Ref(root));
        inventory.Load(xmltest::Ref(root));
        cursor.Save(xmltest::Ref(root));
        inventory.Save(xmltest::Ref(root));
    }
    if (TiXmlElement* first = root->FirstChildElement())
        doc.ReplacePart(first->Value());
    doc.ReplacePart("Cursor");
    const std::string text = doc.Print();
    return text.empty() && state == 0 && names.empty() ? 0 : 0;
}
