#pragma once
// A keyed animation of layout widget properties. Tracks are named "<widget>|<property>" and hold keys
// (frame, value text, flags); setting a frame evaluates every track there (held, blended linearly or
// smoothly between keys) and sends each value as text to the named widget through editor message 14.
// Playing runs 30 frames a second from the performance counter, loops or stops at the end frame and
// then calls its end callback once. Containers are read from animation files or built at run time,
// and are owned by the animation manager.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "files/XmlDocument.h"
#include "layout/hxEditorMessage.h"
#include "layout/hxLayerHooks.h"
#include "layout/hxRegisterCallback.h"

// Key flags.
inline constexpr int32_t ANIM_KEY_STEP = 1;     // the value holds until the next key
inline constexpr int32_t ANIM_KEY_SELECTED = 2; // selected in the editor; never written to a file
// Flags of the values a container applies (message 14).
inline constexpr int32_t ANIM_APPLY_FROM_ANIMATION = 1;
inline constexpr int32_t ANIM_APPLY_KEY_ON_FRAME = 2;
inline constexpr int32_t ANIM_APPLY_STEP_KEY = 16;
// Controller types.
inline constexpr int32_t ANIM_CONTROLLER_LINEAR = 1;
inline constexpr int32_t ANIM_CONTROLLER_SMOOTH = 2;
inline constexpr int ANIM_FRAMES_PER_SECOND = 30;

struct AnimationKey {
    int32_t m_iFlags = 0;
    std::string m_strValue;
};

struct AnimationTrack {
    int32_t m_iPropertyType = 0;
    int32_t m_iControllerType = ANIM_CONTROLLER_LINEAR;
    std::map<int32_t, AnimationKey> m_mapKeys;
};

class AnimationContainer {
public:
    AnimationContainer() = default;
    AnimationContainer(const AnimationContainer&) = delete;
    AnimationContainer& operator=(const AnimationContainer&) = delete;
    // A pending end callback goes uncalled.
    ~AnimationContainer();

    // Sets the current frame (thousandths clamped to 0..1000) and, with apply, sends every track's value.
    void SetFrame(int32_t frame, int32_t thousandths, bool apply);
    // Plays frames start..end; takes the end callback (may be null), dropping an old one uncalled.
    void Play(int32_t startFrame, int32_t endFrame, bool loop, std::unique_ptr<ThxFunctorBase> endCallback);
    void PlayTotalRange(bool loop, std::unique_ptr<ThxFunctorBase> endCallback);
    // Pauses and drops the end callback uncalled.
    void Stop();
    // One playback step at that performance-counter value (the manager's update).
    void Advance(int64_t counter);
    // Adds a key (a key already at that frame stays); a new track gets the type and linear blending.
    void SetKey(const std::string& widget, const std::string& property, const std::string& value, int32_t propertyType,
                int32_t frame);
    // The track's value at the frame; false when it has none there.
    bool Evaluate(const AnimationTrack& track, int32_t frame, int32_t thousandths, std::string& outValue,
                  bool& outKeyOnFrame, int32_t& outFlags) const;
    // The editor's path of a widget: one point per frame of its position tracks, within the manager's
    // path range.
    void GetWidgetPath(const std::string& widget, std::vector<AnimationPathPoint>& out) const;
    bool Load(const std::string& fileName);
    bool Save(const std::string& fileName) const;
    // The play state as an element named `name` appended to the parent; read back with LoadState.
    void SaveState(const std::string& name, XmlElementRef parent) const;
    void LoadState(XmlElementRef parent, const std::string& name, std::unique_ptr<ThxFunctorBase> endCallback);
    // Every track gone; frame -1.
    void Clear();
    // The container's editor codes; always 0.
    int32_t HandleEditorMessage(hxEditorMessage* message);

    float m_fCurrentFrame = 0.0f;
    std::map<std::string, AnimationTrack> m_mapTracks;
    int32_t m_iCurrentFrame = -1;
    bool m_bPaused = true;
    bool m_bLoop = false;
    int32_t m_iStartFrame = 0;
    int32_t m_iEndFrame = 0;
    std::unique_ptr<ThxFunctorBase> m_pEndCallback;
    int64_t m_iStartCounter = 0;
    int32_t m_iWorkingStart = 0;
    int32_t m_iWorkingEnd = 100;
    int32_t m_iTotalStart = 0;
    int32_t m_iTotalEnd = 100;
    bool m_bApplying = false;
    float m_fSpeed = 1.0f;
    // The manager's cache key of this container; null when it is not cached.
    const char* m_szName = nullptr;
    bool m_bRealTime = true;

    // Deletes the pending end callback uncalled.
    void DropCallback();

    // Editing commands (the editor's codes).
    void RecordPropertyChange(const hxEditorMessage* message);
    void SendRanges() const;

private:
    // The tracks a command names: the one of widget|property, or with "*" every track of the widget.
    std::vector<std::string> ChosenTracks(const std::string& widget, const std::string& property) const;
};

// Sends a message without payload to every receiver.
void SendAnimationNotice(int32_t code);
