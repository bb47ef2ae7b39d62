/*
 * Answers the game's common questions for a scene out of a SceneRow and a few virtual hooks.
 * SaveState and LoadState pass the row's name to the scene state functions; SaveSceneElement and
 * LoadSceneElement fill or read the scene's element. Both walk the list from Members(), whose
 * entries point straight into the scene, so one list serves writing, reading and lookups by name.
 * Clock times are stored relative to now, since the clock differs between sessions.
 */
#include "scenes/common/SceneScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>

#include "core/GameClock.h"
#include "files/LocTable.h"

#include "hogame/GameApp.h"
#include "hogame/LocationTasks.h"
#include "hogame/MenuFadeOut.h"
#include "hogame/THintWindow.h"
#include "scenes/common/SceneState.h"

namespace {

constexpr int kHintReadySound = 10;

// A clock time as saved: its distance from now, truncated toward zero; 0 stays 0.
int ClockSecondsFromNow(float time)
{
    return time == 0.0f ? 0 : static_cast<int>(time - static_cast<float>(GetGameTime()));
}

float ClockTimeFromSaved(const char* text)
{
    // A profile's "nan" or "inf" would stop the clock's arithmetic for good: it reads as never set.
    const float saved = text ? std::strtof(text, nullptr) : 0.0f;
    // The reverse step: a saved 30 read when the clock stands at 5 becomes 35. Missing text and
    // text that is no number come out as 0, which means never set.
    return saved == 0.0f || !std::isfinite(saved) ? 0.0f : saved + static_cast<float>(GetGameTime());
}

} // namespace

TSceneScreen::TSceneScreen()
{
    // One shared empty row keeps m_sceneRow from being null, so the methods below test the row's
    // fields and not the pointer.
    static const SceneRow kNoRow;
    m_sceneRow = &kNoRow;
}

// Just the address is kept, so the row has to outlive the scene; a temporary would leave it
// dangling.
TSceneScreen::TSceneScreen(const SceneRow& row) : m_sceneRow(&row) {}

TSceneScreen::~TSceneScreen() = default;

void TSceneScreen::OnHintReady() { PlayGameSound(kHintReadySound); }

bool TSceneScreen::CanCombineItems(hxWidget* item, hxWidget* other)
{
    return GameApp::CanCombineInventoryItems(item, other);
}

bool TSceneScreen::OnMouseDown(int x, int y, int button, int clickCount)
{
    return SceneMouseDown(*this, x, y, button, clickCount);
}

void TSceneScreen::ShowComment(const char* text) const { ShowHintWindowText(gLocTable.Get(TextGroup(), text)); }

void TSceneScreen::OnExitToMenu() { FadeOutToMainMenu(); }

void TSceneScreen::SaveState()
{
    // A row without a name has no element to save under, so saving and loading do nothing for such
    // a scene.
    if (m_sceneRow->name)
        SaveSceneStateOf(*this, m_sceneRow->name, m_sceneRow->wholeHud);
}

void TSceneScreen::LoadState(bool sceneOnly)
{
    if (m_sceneRow->name)
        LoadSceneStateOf(*this, m_sceneRow->name, sceneOnly, m_sceneRow->wholeHud);
}

std::vector<std::string> TSceneScreen::ListResourceFolders(bool withNeighbours)
{
    if (!m_sceneRow->name)
        return {};
    std::vector<std::string> folders;
    // Empty slots are skipped rather than ending the list, so a gap in the array hides none of the
    // folders after it.
    for (const char* folder : m_sceneRow->folders)
        if (folder)
            folders.emplace_back(folder);
    // This must be tested before the shared folders are added, or the list would not be empty and
    // the fallback to the scene's own name would not be reached.
    if (folders.empty())
        folders.push_back(std::string("screen\\") + m_sceneRow->name);
    for (const char* shared : {"screen\\minizoomframe", "screen\\zoomframe", "screen\\cursor", "screen\\inventory"})
        folders.emplace_back(shared);
    return FoldersWithNeighbours(std::move(folders), withNeighbours, m_sceneRow->neighbours);
}

void TSceneScreen::GoBack()
{
    if (m_sceneRow->parent != STATE_NONE)
        GoBackToState(m_sceneRow->parent, m_sceneRow->listParentFolders);
}

void TSceneScreen::ShowTask()
{
    switch (m_sceneRow->tasks) {
    case SceneTasks::Location1:
        ShowLocation1Task();
        break;
    case SceneTasks::Location2:
        ShowLocation2Task();
        break;
    case SceneTasks::Location3:
        ShowLocation3Task();
        break;
    case SceneTasks::Location4:
        ShowLocation4Task();
        break;
    // A scene with its own task list has to override ShowTask; here nothing is shown for it.
    case SceneTasks::Own:
        break;
    }
}

void TSceneScreen::SaveSceneElement(XmlElementRef scene)
{
    WriteMembers(scene);
    WriteOwn(scene);
    SaveAnimations(scene);
    THiddenObjectGame::Save(scene);
}

void TSceneScreen::LoadSceneElement(XmlElementRef scene, bool sceneOnly)
{
    // The hidden-object part is loaded first and the members next, so the play states and the
    // visuals below work on values already read. A scene-only load stops before those two.
    // ReadMembers' list of out-of-range names is not needed here, as the values are already
    // brought into range.
    THiddenObjectGame::Load(scene, sceneOnly);
    ReadMembers(scene);
    ReadOwn(scene);
    if (sceneOnly)
        return;
    RestorePlayStates(scene);
    RefreshVisuals();
}

// Goes over the list three times, once per group, keeping the saved order inside each. With A, B
// (restoredLast), C and D (restoredFirst) the order is D, A, C, B. An entry marked both ways
// counts as first.
void TSceneScreen::RestorePlayStates(XmlElementRef scene)
{
    const std::vector<SavedAnimation> all = SavedAnimations();
    auto pass = [](const SavedAnimation& saved) { return saved.restoredFirst ? 0 : saved.restoredLast ? 2 : 1; };
    for (const int turn : {0, 1, 2})
        for (const SavedAnimation& saved : all)
            if (pass(saved) == turn && RestoresSavedAnimation(saved.key))
                if (AnimationContainer* animation = SavedAnimationContainer(saved.file))
                    animation->LoadState(scene, saved.key,
                                         saved.onEnd ? saved.onEnd(*this) : SavedAnimationEnd(saved.key));
}

AnimationContainer* TSceneScreen::SavedAnimationContainer(const char* file)
{
    return gAnimationManager ? gAnimationManager->GetAnimation(file) : nullptr;
}

void TSceneScreen::SaveAnimations(XmlElementRef scene)
{
    for (const SavedAnimation& saved : SavedAnimations())
        if (AnimationContainer* animation = SavedAnimationContainer(saved.file))
            animation->SaveState(saved.key, scene);
}

TZoomFrameEnd& TSceneScreen::KeepFrameEnd(std::unique_ptr<ThxFunctorBase> callback)
{
    // Each end is allocated on its own, so the returned reference stays valid when the vector
    // grows and moves its pointers.
    m_frameEnds.push_back(std::make_unique<TZoomFrameEnd>(std::move(callback)));
    return *m_frameEnds.back();
}

int TSceneScreen::MemberFlag(const char* key) const
{
    // The cast is needed because Members() is not const: it hands out writable pointers into the
    // scene. This method just reads through them. The first entry of that name decides, and a
    // number comes back whole, so a 3 is 3 and not 1.
    for (const SavedMember& member : const_cast<TSceneScreen*>(this)->Members())
        if (std::strcmp(member.name, key) == 0) {
            if (auto* flag = std::get_if<bool*>(&member.value))
                return **flag ? 1 : 0;
            if (auto* number = std::get_if<int*>(&member.value))
                return **number;
            if (auto* time = std::get_if<float*>(&member.value))
                return **time != 0.0f ? 1 : 0;
            return std::get<std::string*>(member.value)->empty() ? 0 : 1;
        }
    return 0;
}

void TSceneScreen::WriteMembers(XmlElementRef scene)
{
    for (const SavedMember& member : Members()) {
        if (auto* flag = std::get_if<bool*>(&member.value))
            WriteStateFlag(scene, member.name, **flag);
        else if (auto* number = std::get_if<int*>(&member.value))
            scene.SetAttribute(member.name, std::to_string(**number));
        else if (auto* time = std::get_if<float*>(&member.value))
            scene.SetAttribute(member.name, std::to_string(ClockSecondsFromNow(**time)));
        else
            scene.SetAttribute(member.name, *std::get<std::string*>(member.value));
    }
}

const std::vector<std::string>& TSceneScreen::PlaceNames(const char* base, int count)
{
    // Saved members hold bare name pointers, so these strings must stay put. The map is static and
    // its nodes do not move on insertion, and a list once filled is not touched again. The count
    // is part of the key so that a longer list for the same base gets its own vector instead of
    // growing this one. Base "lamp" with count 3 gives lamp0, lamp1, lamp2.
    static std::map<std::pair<std::string, int>, std::vector<std::string>> kept;
    std::vector<std::string>& names = kept[{base, count}];
    if (names.empty())
        for (int i = 0; i < count; ++i)
            names.push_back(base + std::to_string(i));
    return names;
}

std::vector<std::string> TSceneScreen::ReadMembers(XmlElementRef scene)
{
    std::vector<std::string> outside;
    for (const SavedMember& member : Members()) {
        if (auto* flag = std::get_if<bool*>(&member.value))
            **flag = ReadStateFlag(scene, member.name);
        else if (auto* number = std::get_if<int*>(&member.value)) {
            bool wasOutside = false;
            **number = ReadStateNumber(scene, member.name, member.range, &wasOutside);
            if (wasOutside)
                outside.emplace_back(member.name);
        } else if (auto* time = std::get_if<float*>(&member.value))
            **time = ClockTimeFromSaved(scene.Attribute(member.name));
        else {
            // The attribute may be null, which a std::string must not be assigned from.
            const char* text = scene.Attribute(member.name);
            *std::get<std::string*>(member.value) = text ? text : "";
        }
    }
    return outside;
}
