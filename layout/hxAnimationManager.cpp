/*
 * Keeps animation containers in a map by name and advances them from Update with one clock reading
 * per pass. Methods that add or remove an entry call CacheChanging first, which marks the flat
 * walking order as stale and lets running passes copy their names while the map's keys still
 * exist. Passes are linked through m_pPass, so a nested Update is covered as well. The edited
 * container lives outside the map: Update does not advance it, and the editor messages work on it
 * directly.
 */
#include "layout/hxAnimationManager.h"

#include <vector>

#include "core/VyrnUtil.h"
#include "layout/hxLayoutManager.h"
#include "platform/Clock.h"

hxAnimationManager* gAnimationManager = nullptr;

namespace {

// Names longer than this are searched for "mainmenu" only in their first part.
constexpr size_t kNameSearchLength = 511;

} // namespace

hxAnimationManager::hxAnimationManager()
    : m_pEditAnimation(new AnimationContainer), m_iCounterFrequency(plat::QueryPerformanceFrequency())
{
}

hxAnimationManager::~hxAnimationManager()
{
    CacheChanging();
    for (auto& entry : m_mapAnimations)
        FreeAnimation(entry.second);
    m_mapAnimations.clear();
    FreeAnimation(m_pEditAnimation);
    m_pEditAnimation = nullptr;
}

void hxAnimationManager::FreeAnimation(AnimationContainer* container) { delete container; }

AnimationContainer* hxAnimationManager::GetAnimation(const std::string& name)
{
    auto it = m_mapAnimations.find(name);
    if (it != m_mapAnimations.end())
        return it->second;
    auto* container = new AnimationContainer;
    if (!container->Load(name)) {
        FreeAnimation(container);
        return nullptr;
    }
    // Called only once the file has loaded, so a failed load leaves the walking order and running
    // passes as they were.
    CacheChanging();
    it = m_mapAnimations.emplace(name, container).first;
    container->m_szName = it->first.c_str();
    return container;
}

AnimationContainer* hxAnimationManager::CreateAnimation(const std::string& name)
{
    auto it = m_mapAnimations.find(name);
    if (it != m_mapAnimations.end()) {
        // The entry keeps its key and its pointer, so the walking order stays valid and
        // CacheChanging is not needed here.
        AnimationContainer* container = it->second;
        container->Stop();
        container->Clear();
        container->m_fCurrentFrame = 0.0f;
        container->m_bLoop = false;
        container->m_iStartFrame = container->m_iEndFrame = 0;
        container->m_iStartCounter = 0;
        container->m_iWorkingStart = container->m_iTotalStart = 0;
        container->m_iWorkingEnd = container->m_iTotalEnd = 100;
        container->m_bApplying = false;
        container->m_fSpeed = 1.0f;
        container->m_bRealTime = true;
        return container;
    }
    auto* container = new AnimationContainer;
    CacheChanging();
    it = m_mapAnimations.emplace(name, container).first;
    container->m_szName = it->first.c_str();
    return container;
}

// Compares addresses only and never reads through the argument until it is found in the map, so
// null or an unknown pointer does nothing.
void hxAnimationManager::ReleaseAnimation(AnimationContainer* container)
{
    for (auto it = m_mapAnimations.begin(); it != m_mapAnimations.end(); ++it) {
        if (it->second == container) {
            // Has to come before the erase: CacheChanging reads the keys through pointers into the
            // map.
            CacheChanging();
            FreeAnimation(container);
            m_mapAnimations.erase(it);
            return;
        }
    }
}

void hxAnimationManager::ReleaseAnimationByName(const std::string& name)
{
    auto it = m_mapAnimations.find(name);
    if (it == m_mapAnimations.end())
        return;
    CacheChanging();
    FreeAnimation(it->second);
    m_mapAnimations.erase(it);
}

void hxAnimationManager::ReleaseAllButMainMenu()
{
    CacheChanging();
    FreeAnimation(m_pEditAnimation);
    // Replaced at once rather than left null, because HandleEditorMessage uses the pointer without
    // a test.
    m_pEditAnimation = new AnimationContainer;
    for (auto it = m_mapAnimations.begin(); it != m_mapAnimations.end();) {
        if (LowerAscii(it->first.substr(0, kNameSearchLength)).find("mainmenu") == std::string::npos) {
            FreeAnimation(it->second);
            it = m_mapAnimations.erase(it);
        } else {
            ++it;
        }
    }
}

void hxAnimationManager::StopAll()
{
    CacheChanging();
    for (auto it = m_mapAnimations.begin(); it != m_mapAnimations.end();) {
        AnimationContainer* container = it->second;
        // Stopped before the flag is looked at, so the containers that stay in the cache are
        // halted too.
        container->Stop();
        if (container->m_bRealTime) {
            FreeAnimation(container);
            it = m_mapAnimations.erase(it);
        } else {
            ++it;
        }
    }
}

void hxAnimationManager::Update()
{
    const int64_t counter = plat::QueryPerformanceCounter();
    // End callbacks may create, play or release containers: the pass goes by the names it began with.
    if (m_bInOrderStale || m_vInOrder.size() != m_mapAnimations.size()) {
        m_vInOrder.clear();
        m_vInOrder.reserve(m_mapAnimations.size());
        // Keys are kept by address. Map nodes do not move, so a pointer holds until its own entry
        // is erased.
        for (const auto& entry : m_mapAnimations)
            m_vInOrder.emplace_back(&entry.first, entry.second);
        m_bInOrderStale = false;
    }
    UpdatePass pass;
    // A copy, since a nested Update may rebuild m_vInOrder while this pass is still walking.
    pass.entries = m_vInOrder;
    pass.outer = m_pPass;
    // Linked before the first Advance, so that a change made by an end callback reaches this pass.
    m_pPass = &pass;
    while (pass.next < pass.entries.size()) {
        const size_t i = pass.next++;
        if (pass.names.empty()) {
            // The cache is as the pass found it.
            pass.entries[i].second->Advance(counter);
            continue;
        }
        // With a, b and c cached, if a's callback releases b, the lookup of b fails and c is found
        // afresh. A container added during the pass is not among the names and waits for the next
        // Update.
        auto it = m_mapAnimations.find(pass.names[i]);
        if (it != m_mapAnimations.end())
            it->second->Advance(counter);
    }
    // The pass lives on this stack frame, so it must be unlinked before the method returns.
    m_pPass = pass.outer;
}

void hxAnimationManager::CacheChanging()
{
    m_bInOrderStale = true;
    for (UpdatePass* pass = m_pPass; pass; pass = pass->outer) {
        // A pass that already has its names is left alone: its key pointers may by now belong to
        // erased entries.
        if (!pass->names.empty() || pass->entries.empty())
            continue;
        pass->names.reserve(pass->entries.size());
        for (const auto& entry : pass->entries)
            pass->names.push_back(*entry.first);
    }
}

void hxAnimationManager::GetEditWidgetPath(const std::string& widgetName, std::vector<AnimationPathPoint>& out)
{
    if (m_pEditAnimation)
        m_pEditAnimation->GetWidgetPath(widgetName, out);
}

void hxAnimationManager::SetKey(AnimationContainer* container, const std::string& widgetName, const std::string& property,
                                const std::string& value, int32_t propertyType, int32_t frame)
{
    if (container)
        container->SetKey(widgetName, property, value, propertyType, frame);
}

// Save and load answer at once with 1 for success or 2 for failure. The other codes go on to the
// edited container, including those handled here.
int32_t hxAnimationManager::HandleEditorMessage(hxEditorMessage* message)
{
    char fileName[HX_EDITOR_TEXT_SIZE];
    switch (hxMessageCode(message)) {
    case HXE_RECORD:
        m_bRecord = hxReadField<uint8_t>(message, HXO_RECORD) != 0;
        break;
    case HXE_SAVE_ANIMATION:
        return m_pEditAnimation->Save(hxReadText(message, HXO_FILE_NAME, fileName)) ? 1 : 2;
    case HXE_LOAD_ANIMATION:
        return m_pEditAnimation->Load(hxReadText(message, HXO_FILE_NAME, fileName)) ? 1 : 2;
    case HXE_NEW_ANIMATION:
        // The old container is replaced before the notices go out, so the ranges sent are those of
        // the new, empty one.
        FreeAnimation(m_pEditAnimation);
        m_pEditAnimation = new AnimationContainer;
        SendAnimationNotice(HXE_KEYS_CHANGED);
        m_pEditAnimation->SendRanges();
        break;
    case HXE_PATH_DISPLAY:
        m_bShowPath = hxReadField<uint8_t>(message, HXO_SHOW_PATH) != 0;
        m_iPathStart = hxReadField<int32_t>(message, HXO_PATH_START);
        m_iPathEnd = hxReadField<int32_t>(message, HXO_PATH_END);
        break;
    default:
        break;
    }
    return m_pEditAnimation->HandleEditorMessage(message);
}
