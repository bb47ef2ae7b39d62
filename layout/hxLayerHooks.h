#pragma once
// Where the layout manager, the editor bridge and the widgets meet the animation manager and the
// resource cache of this layer. Those install themselves here when they are created; while a hook is
// missing its step is left out (no animation receiver, no path overlay, no particle keys).
#include <cstdint>
#include <string>
#include <vector>

#include "layout/hxEditorMessage.h"

class AnimationContainer;

// One point of a widget's path in the edited animation.
struct AnimationPathPoint {
    int32_t x = 0;
    int32_t y = 0;
    bool keyOnFrame = false;
    bool step = false;
};

// What the layer asks of the animation manager (hxAnimationManager implements it; tests may put a
// stand-in in its place).
class hxAnimationHooks {
public:
    hxAnimationHooks() = default;
    hxAnimationHooks(const hxAnimationHooks&) = delete;
    hxAnimationHooks& operator=(const hxAnimationHooks&) = delete;
    virtual ~hxAnimationHooks() = default;

    // hxAnimationManager::HandleEditorMessage: a non-zero result ends the delivery.
    virtual int32_t HandleEditorMessage(hxEditorMessage* message) = 0;
    // hxAnimationManager::m_bShowPath.
    virtual bool ShowPath() = 0;
    // AnimationContainer::GetWidgetPath of the edited animation (hxAnimationManager::m_pEditAnimation).
    virtual void GetEditWidgetPath(const std::string& widgetName, std::vector<AnimationPathPoint>& out) = 0;
    // AnimationContainer::SetKey on the given container.
    virtual void SetKey(AnimationContainer* container, const std::string& widgetName, const std::string& property,
                        const std::string& value, int32_t propertyType, int32_t frame) = 0;
};

// The animation manager once it exists, else null.
extern hxAnimationHooks* gAnimationHooks;

// The start-up step hxInitialize runs after registering the widget classes and before creating the
// animation manager and the layout manager: the resource cache. Null until it exists.
using hxLayerCreateFn = void (*)();
extern hxLayerCreateFn gCreateResourceCache;
