// The profile reader: a player's file is read, checked for its version and the state it resumes, and
// every part's element is found, read as the scenes read their state, replaced and written back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ProfileInput.h"
#include "files/TinyXmlFile.h"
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
    TiXmlElement* root = doc.GetRoot();
    if (!root)
        return 0;
    std::string names;
    for (TiXmlElement* part = root->FirstChildElement(); part; part = part->NextSiblingElement()) {
        names += part->Value();
        for (TiXmlElement* inner = part->FirstChildElement(); inner; inner = inner->NextSiblingElement())
            for (const TiXmlAttribute* a = inner->FirstAttribute(); a; a = a->Next())
                state += ReadStateInt(inner, a->Name());
    }
    // Every scene element's records and object lists, read in full and written back.
    FuzzScene scene;
    THiddenObjectsList list;
    THiddenObjectsListPic pictures;
    for (TiXmlElement* part = root->FirstChildElement(); part; part = part->NextSiblingElement()) {
        for (TiXmlElement* inner = part->FirstChildElement(); inner; inner = inner->NextSiblingElement()) {
            scene.Load(inner, true);
            scene.Load(inner, false);
            scene.Save(inner);
        }
        list.Load(part);
        pictures.Load(part);
        list.Save(part);
        pictures.Save(part);
    }
    // The cursor's and the strip's elements under the root, read and written back.
    {
        TGameCursor cursor;
        TInventory inventory;
        cursor.Load(root);
        inventory.Load(root);
        cursor.Save(root);
        inventory.Save(root);
    }
    if (TiXmlElement* first = root->FirstChildElement())
        doc.ReplacePart(first->Value());
    doc.ReplacePart("Cursor");
    const std::string text = PrintTinyXml(doc);
    return text.empty() && state == 0 && names.empty() ? 0 : 0;
}
