/*
 * Keeps a map from display name to picture widget, counts and fade-in, and decides which pictures
 * are in view. AddPictureItem registers the pictures first; AddItem then turns the list on and
 * queues one picture's fade behind those still running, with AnimationEndTime as the shared end of
 * that queue. Changes of list state or found counts pass through RefreshFoundState, the one place
 * here that writes Visible. Fade containers belong to the animation manager, so the pointers held
 * by the items must be released or dropped before they go stale.
 */
#include "hogame/THiddenObjectsListPic.h"

#include "files/LocTable.h"
#include "hogame/GameApp.h"
#include "hogame/TGameScreen.h"
#include "layout/AnimationContainer.h"
#include "layout/hxAnimationManager.h"
#include "layout/hxLayoutManager.h"
#include "platform/Clock.h"

#include <algorithm>
#include <cstdio>

namespace {

hxWidget* Find(const std::string& name) { return gLayoutManager ? gLayoutManager->FindWidget(name) : nullptr; }

// The pictures stand on the HUD's panel: while a cut-scene or a puzzle has the HUD out of view they
// would float over the scene.
bool HudHidden() { return gGameApp && gGameApp->m_pInventory && gGameApp->m_pInventory->IsHudHidden(); }

// Frames of one picture's fade-in.
constexpr int kAppearFrames = 5;
// Converts frames to ticks and back, so both directions have to use the same value. Load divides
// by a literal 33, which must follow any change here.
constexpr uint32_t kMsPerFrame = 33;
// Also bounds the saved leading frames: 60000 / 33 allows at most 1818.
constexpr int kMaxSavedFadeMs = 60000;

} // namespace

// An end time equal to the current tick means nothing is queued, so the first picture added fades
// in without a wait.
THiddenObjectsListPic::THiddenObjectsListPic() : AnimationEndTime(plat::GetTickCount()) {}

void THiddenObjectsListPic::AddPictureItem(const std::string& displayName, const std::string& widgetName, int count)
{
    Item item;
    item.count = count;
    item.widgetName = widgetName;
    // emplace leaves a known name untouched, so its found count and animation survive a second
    // registration.
    m_Items.emplace(displayName, item);
}

void THiddenObjectsListPic::AddItem(const std::string& displayName, int, int, bool)
{
    // Set before the refresh, which reads it to decide whether pictures may show.
    bListVisible = true;
    RefreshFoundState(nullptr);
    const auto it = m_Items.find(displayName);
    // A name without a picture has nothing to fade in.
    if (it == m_Items.end())
        return;
    const uint32_t now = plat::GetTickCount();
    // The unsigned difference read as signed stays right when the tick counter wraps, and is
    // negative once the queue has run out. Three pictures added in the same tick find 0, 165 and
    // 330 ms left, which gives 0, 5 and 10 leading frames, so each fade starts as the one before
    // it ends.
    const int32_t left = static_cast<int32_t>(AnimationEndTime - now);
    const int leading = left > 0 ? left / static_cast<int32_t>(kMsPerFrame) : 0;
    PrepareAppear(it->second, leading, true);
}

// Builds or reuses the fade of one widget: transparent white up to leadingFrames, then opaque
// white kAppearFrames later. With 10 leading frames the keys lie at 0, 10 and 15, and the queue
// ends 15 * 33 = 495 ms from now. AddItem plays the result at once, while Load passes false for
// playNow and applies the saved state itself.
void THiddenObjectsListPic::PrepareAppear(Item& item, int leadingFrames, bool playNow)
{
    hxWidget* widget = Find(item.widgetName);
    char name[300];
    std::snprintf(name, sizeof name, "%s|ListAppear", widget ? widget->GetName() : item.widgetName.c_str());
    if (!gAnimationManager)
        return;
    // The fade is made here and kept under its name; no data file can carry a "|" in its name, so
    // the file layer is never asked for one.
    const auto cached = gAnimationManager->m_mapAnimations.find(name);
    AnimationContainer* animation = cached != gAnimationManager->m_mapAnimations.end() ? cached->second : nullptr;
    if (animation)
        animation->Play(0, leadingFrames + kAppearFrames, false, nullptr);
    else
        animation = gAnimationManager->CreateAnimation(name);
    item.animation = animation;
    item.LeadingFramesCount = leadingFrames;
    animation->SetKey(item.widgetName, "Color", "0x00ffffff", 2, 0);
    // Holds the picture transparent through its wait; without this key the colour would already
    // change from frame 0. With no wait it would fall on the key just set.
    if (leadingFrames > 0)
        animation->SetKey(item.widgetName, "Color", "0x00ffffff", 2, leadingFrames);
    animation->SetKey(item.widgetName, "Color", "0xffffffff", 2, leadingFrames + kAppearFrames);
    AnimationEndTime = plat::GetTickCount() + kMsPerFrame * static_cast<uint32_t>(leadingFrames + kAppearFrames);
    if (playNow)
        animation->Play(0, leadingFrames + kAppearFrames, false,
                        MakeCallback(this, &THiddenObjectsListPic::OnAppearDone));
}

void THiddenObjectsListPic::SetFoundCount(const std::string& displayName, int numFound)
{
    const auto it = m_Items.find(displayName);
    if (it != m_Items.end())
        it->second.numFound = numFound;
    RefreshFoundState(nullptr);
}

// Hides the pictures but keeps the items with their counts and fades, so the next AddItem brings
// the whole unfinished list back.
void THiddenObjectsListPic::Clear()
{
    bListVisible = false;
    RefreshFoundState(nullptr);
}

// The game argument is not used; the counts held here decide. With count 3 the picture stays at 2
// found and goes at 3, and an item with count 0 and nothing found is hidden from the start.
void THiddenObjectsListPic::RefreshFoundState(THiddenObjectGame*)
{
    const bool shown = bListVisible && !HudHidden();
    for (const auto& [name, item] : m_Items)
        if (hxWidget* widget = Find(item.widgetName))
            widget->SetValueByName("Visible", shown && item.count != item.numFound ? "1" : "0", 0);
}

void THiddenObjectsListPic::GetItemCentre(const std::string& displayName, int& x, int& y) const
{
    // Set first, so an unknown name or an absent widget yields 0, 0. A widget at left 100 that is
    // 50 wide gives x = 125.
    x = 0;
    y = 0;
    const auto it = m_Items.find(displayName);
    if (it == m_Items.end())
        return;
    if (hxWidget* widget = Find(it->second.widgetName)) {
        x = static_cast<int>(widget->GetLeft()) + widget->GetWidth() / 2;
        y = static_cast<int>(widget->GetTop()) + widget->GetHeight() / 2;
    }
}

// Clears the pointers without calling the manager, because the containers are already gone. A
// pointer left behind would be used by the next Save or ReleaseAnimations.
void THiddenObjectsListPic::DropAnimations()
{
    for (auto& [name, item] : m_Items)
        item.animation = nullptr;
}

// For containers that are still alive: hands each back to the manager and forgets it, so a second
// call has nothing to release.
void THiddenObjectsListPic::ReleaseAnimations()
{
    for (auto& [name, item] : m_Items) {
        if (item.animation && gAnimationManager)
            gAnimationManager->ReleaseAnimation(item.animation);
        item.animation = nullptr;
    }
}

void THiddenObjectsListPic::Save(XmlElementRef parent)
{
    if (!parent)
        return;
    XmlElementRef e = parent.AppendChild("HiddenObjectsListPic");
    e.SetAttribute("version", "1");
    e.SetAttribute("bListVisible", bListVisible ? "1" : "0");
    // Stored as milliseconds left, since a tick value means nothing in another run; a finished
    // queue is stored as 0.
    const int32_t left = static_cast<int32_t>(AnimationEndTime - plat::GetTickCount());
    e.SetAttribute("AnimationEndTime", left > 0 ? left : 0);
    for (const auto& [name, item] : m_Items) {
        XmlElementRef x = e.AppendChild("Item");
        // Names are held in the ANSI code page and written as UTF-8; Load converts them back, so
        // the map keys match again.
        x.SetAttribute("displayName", WideToUtf8(AnsiToWide(name)).c_str());
        x.SetAttribute("count", item.count);
        x.SetAttribute("numFound", item.numFound);
        x.SetAttribute("LeadingFramesCount", item.LeadingFramesCount);
        XmlElementRef widget = x.AppendChild("Widget");
        widget.SetAttribute("name", item.widgetName.c_str());
        // An item never shown has no fade-in to keep.
        if (item.animation)
            item.animation->SaveState("AppearAnimation", x);
    }
}

void THiddenObjectsListPic::Load(XmlElementRef parent)
{
    // Must come before m_Items.clear(), which would lose the only pointers this list has to its
    // containers.
    ReleaseAnimations();
    bListVisible = false;
    m_Items.clear();
    XmlElementRef e = parent.FirstChildElement("HiddenObjectsListPic");
    if (!e)
        return;
    bListVisible = ReadStateInt(e, "bListVisible") != 0;
    // What is left of the fades: never more than a minute, whatever the file says.
    const int left = std::clamp(ReadStateInt(e, "AnimationEndTime"), 0, kMaxSavedFadeMs);
    AnimationEndTime = plat::GetTickCount() + static_cast<uint32_t>(left);
    for (XmlElementRef x = e.FirstChildElement("Item"); x; x = x.NextSiblingElement("Item")) {
        const char* raw = x.Attribute("displayName");
        const std::string name = raw ? WideToAnsi(Utf8ToWide(raw)) : std::string();
        XmlElementRef widgetElement = x.FirstChildElement("Widget");
        const char* widgetName = widgetElement ? widgetElement.Attribute("name") : nullptr;
        AddPictureItem(name, widgetName ? widgetName : "", ReadStateInt(x, "count"));
        // The entry exists, as AddPictureItem has just put it there or found it.
        Item& item = m_Items[name];
        item.numFound = ReadStateInt(x, "numFound");
        // Starts from opaque white, so a picture whose fade does not resume is not left at an old,
        // transparent colour.
        if (hxWidget* widget = Find(item.widgetName))
            widget->SetValueByName("Color", "0xffffffff", 0);
        // The saved number of frames places a key: keep it within what a fade-in can take.
        const int leading = std::clamp(ReadStateInt(x, "LeadingFramesCount"), 0, kMaxSavedFadeMs / 33);
        // The container and its keys have to exist before LoadState can put the saved state into
        // it. No end callback is passed there, which loses nothing because OnAppearDone is empty.
        PrepareAppear(item, leading, false);
        if (item.animation)
            item.animation->LoadState(x, "AppearAnimation", nullptr);
    }
    // Runs last, when the visible flag and the counts of all items are in place.
    RefreshFoundState(nullptr);
}
