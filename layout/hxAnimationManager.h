#pragma once
// The owner of every cached animation: finds them by name (loading animation files on first use),
// advances each once per update step, releases them when screens are left, and keeps the one
// animation the external editor edits, with the editor's recording and path settings.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "layout/AnimationContainer.h"
#include "layout/hxRegisterCallback.h"
#include "layout/hxLayerHooks.h"

class hxAnimationManager : public hxAnimationHooks {
public:
    hxAnimationManager();
    // Frees every container (the game keeps the manager for the whole run; tests and tools do not).
    ~hxAnimationManager() override;

    // The container cached under the name, else one loaded from that file and cached; null when the
    // file cannot be read (nothing is cached then).
    AnimationContainer* GetAnimation(const std::string& name);
    // A new empty container cached under the name. A name already cached gives its container back
    // reset in place, as if freshly made, so that pointers callers hold stay good.
    AnimationContainer* CreateAnimation(const std::string& name);
    // Destroy a cached container; anything not cached is left alone.
    void ReleaseAnimation(AnimationContainer* container);
    void ReleaseAnimationByName(const std::string& name);
    // Every container but those whose name holds "mainmenu" in any case; the edited one is renewed.
    void ReleaseAllButMainMenu();
    // Stops every container (pending end callbacks dropped) and destroys those made at run time.
    void StopAll();
    // Advances every cached container with one counter value; end callbacks may change the cache.
    void Update();
    // Drops the end callback uncalled, then the container.
    static void FreeAnimation(AnimationContainer* container);
    // Drops, uncalled, every pending end callback bound to the object (an object going away while
    // its animations still run); the animations play on.
    template <class T>
    void DropEndCallbacksOf(const T* object)
    {
        for (auto& [name, container] : m_mapAnimations)
            if (container)
                if (auto* bound = dynamic_cast<ThxFunctor<T>*>(container->m_pEndCallback.get()))
                    if (bound->m_pObject == object)
                        container->DropCallback();
    }

    // hxAnimationHooks: the manager's editor codes, then the edited container's.
    int32_t HandleEditorMessage(hxEditorMessage* message) override;
    bool ShowPath() override { return m_bShowPath; }
    void GetEditWidgetPath(const std::string& widgetName, std::vector<AnimationPathPoint>& out) override;
    void SetKey(AnimationContainer* container, const std::string& widgetName, const std::string& property,
                const std::string& value, int32_t propertyType, int32_t frame) override;

    // Change the cache through the methods above: Update keeps its walking order by them (a change
    // made on the map itself is seen only when it changes the map's size).
    std::map<std::string, AnimationContainer*> m_mapAnimations;
    AnimationContainer* m_pEditAnimation = nullptr;
    bool m_bRecord = false;
    int64_t m_iCounterFrequency = 1;
    bool m_bShowPath = true;
    int32_t m_iPathStart = 0;
    int32_t m_iPathEnd = 1000;

private:
    // One Update pass: the containers cached when it began, in name order. Once the cache changes
    // under it, the rest of the pass goes by those names, found again one by one.
    struct UpdatePass {
        std::vector<std::pair<const std::string*, AnimationContainer*>> entries;
        std::vector<std::string> names; // filled at the first change
        size_t next = 0;
        UpdatePass* outer = nullptr;
    };
    // Called before any change of the cache.
    void CacheChanging();
    UpdatePass* m_pPass = nullptr;
    // The cache in name order as Update walks it, made again after a change (or when the cache's
    // size says it was changed behind the methods' back).
    std::vector<std::pair<const std::string*, AnimationContainer*>> m_vInOrder;
    bool m_bInOrderStale = true;
};

// The layer's animation manager, from hxInitialize on.
extern hxAnimationManager* gAnimationManager;
