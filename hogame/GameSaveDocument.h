#pragma once
// The player's profile: one XML document per player, a root "GameApp" and one element per part of
// the game (each scene, the location hint makers, the HUD parts), each written by its owner.
#include <string>

#include "files/XmlDocument.h"

// Format version of the profiles we write; any other is refused.
inline constexpr int kProfileVersion = 30;

// Longest profile we read: a real one is a few tens of kilobytes.
inline constexpr size_t kMaxProfileSize = 8u << 20;

class GameSaveDocument : public XmlDocument {
public:
    // Drops every node and links the declaration and an empty "GameApp".
    void Reset();
    // The root "GameApp", or none.
    XmlElementRef GetRoot();
    // The part's element under the root, or none.
    XmlElementRef FindPart(const std::string& name);
    // Removes the part's element and appends a new, empty one as the root's last child, so each part
    // occurs once, in the order of its last write. None without a root.
    XmlElementRef ReplacePart(const std::string& name);

    // Written beside the file (never under a "*.xml" name) and renamed over it once on disk, so a
    // crash leaves the old profile or the new one, never half of one. False, with the system's reason in
    // *error, when it cannot be written.
    bool SaveToFile(const std::string& path, std::string* error = nullptr) const;
    // The state a loaded profile resumes: false unless the root carries "version" 30 and a "state"
    // that a profile can resume (a new profile is started then).
    bool ReadResumableState(int* state);

    // Replaces the document with the file's. False, with the reason in *error, when the file is
    // missing, too large or not XML; the document is then empty.
    bool LoadFromFile(const std::string& path, std::string* error = nullptr);
};
