#include "hogame/GameSaveDocument.h"

#include "files/TinyXmlFile.h"
#include "hogame/GameState.h"
#include "platform/FileSystem.h"

void GameSaveDocument::Reset()
{
    Clear();
    LinkEndChild(new TiXmlDeclaration("1.0", "", ""));
    LinkEndChild(new TiXmlElement("GameApp"));
}

TiXmlElement* GameSaveDocument::GetRoot() { return FirstChildElement("GameApp"); }

TiXmlElement* GameSaveDocument::FindPart(const std::string& name)
{
    TiXmlElement* root = GetRoot();
    return root ? root->FirstChildElement(name.c_str()) : nullptr;
}

TiXmlElement* GameSaveDocument::ReplacePart(const std::string& name)
{
    TiXmlElement* root = GetRoot();
    if (!root)
        return nullptr;
    if (TiXmlElement* old = root->FirstChildElement(name.c_str()))
        root->RemoveChild(old);
    return root->LinkEndChild(new TiXmlElement(name.c_str()))->ToElement();
}

bool GameSaveDocument::SaveToFile(const std::string& path) const
{
    // The temporary file is ".<name>.tmp-..." beside the profile (WriteFileAtomic), which the player
    // list never takes for a player.
    return plat::WriteFileAtomic(path, PrintTinyXml(*this));
}

bool GameSaveDocument::LoadFromFile(const std::string& path, std::string* error)
{
    Clear();
    std::string bytes;
    if (!plat::ReadWholeFile(path, &bytes)) {
        if (error)
            *error = "cannot read " + path;
        return false;
    }
    if (bytes.size() > kMaxProfileSize) {
        if (error)
            *error = path + " is too large for a profile";
        return false;
    }
    if (!ParseTinyXml(*this, bytes, path, error)) {
        Clear();
        return false;
    }
    return true;
}

bool GameSaveDocument::ReadResumableState(int* state)
{
    TiXmlElement* root = GetRoot();
    int version = 0;
    int value = STATE_NONE;
    if (!root || root->QueryIntAttribute("version", &version) != TIXML_SUCCESS || version != kProfileVersion ||
        root->QueryIntAttribute("state", &value) != TIXML_SUCCESS || !GameStateResumable(value))
        return false;
    *state = value;
    return true;
}
