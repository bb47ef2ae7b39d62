/*
 * Turns keyed tracks into property values at a frame and sends them to layout widgets as text.
 * Play anchors a start counter, Advance turns the counter distance since then into a frame and a
 * thousandth, and SetFrame runs Evaluate on each track and sends what it yields. Evaluate changes
 * nothing in the container, so the editor's path query reuses it for frames that are not being
 * shown. Load and Save carry tracks and ranges through XML, while SaveState and LoadState carry
 * only the playback position and rebuild the start counter from it.
 */
#include "layout/AnimationContainer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/VyrnUtil.h"
#include "files/TinyXmlFile.h"
#include "layout/hxAnimationManager.h"
#include "layout/hxLayoutManager.h"
#include "layout/hxRegisterCallback.h"
#include "layout/hxWidget.h"
#include "platform/Clock.h"

namespace {

// Advance and LoadState both convert through this one value; mixing frequencies would make a
// restored position jump.
int64_t CounterFrequency()
{
    return gAnimationManager ? gAnimationManager->m_iCounterFrequency : plat::QueryPerformanceFrequency();
}

// Kept as floats so that a blend loses its fraction only once, when the result is packed.
struct Channels {
    float c[4]; // alpha, red, green, blue
};

Channels SplitColor(const std::string& text)
{
    // Base 0 lets strtoul take hexadecimal with a 0x prefix as well as decimal: "0x80ff0000"
    // splits into 128, 255, 0, 0. A text without a number gives four zeros.
    const uint32_t v = static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 0));
    return {{static_cast<float>(v >> 24), static_cast<float>((v >> 16) & 0xFF), static_cast<float>((v >> 8) & 0xFF),
             static_cast<float>(v & 0xFF)}};
}

std::string PackColor(const int (&c)[4])
{
    // Inverse of SplitColor. Each channel is cut to its low 8 bits, so callers must bring values
    // into 0..255 first: 260 would come out as 4.
    const uint32_t v = (static_cast<uint32_t>(c[0] & 0xFF) << 24) | (static_cast<uint32_t>(c[1] & 0xFF) << 16) |
                       (static_cast<uint32_t>(c[2] & 0xFF) << 8) | static_cast<uint32_t>(c[3] & 0xFF);
    return FormatString("0x%08x", v);
}

// Linear blend of two key values by property type; a text holds the earlier value.
std::string BlendLinear(int32_t type, const std::string& a, const std::string& b, float t)
{
    switch (type) {
    case HX_PROPERTY_INT: {
        const float fa = static_cast<float>(std::atoi(a.c_str()));
        const float fb = static_cast<float>(std::atoi(b.c_str()));
        // The cast cuts toward zero instead of rounding: from 0 to 10 at t = 0.25 the blend is 2.5
        // and the text is "2".
        return FormatString("%d", static_cast<int>((fb - fa) * t + fa));
    }
    case HX_PROPERTY_COLOR: {
        const Channels ca = SplitColor(a), cb = SplitColor(b);
        // The four channels blend independently, alpha included; 0 to 255 at t = 0.5 is 127.5 and
        // is stored as 127.
        int out[4];
        for (int i = 0; i < 4; ++i)
            out[i] = static_cast<int>((cb.c[i] - ca.c[i]) * t + ca.c[i]);
        return PackColor(out);
    }
    case HX_PROPERTY_FLOAT: {
        const double fa = static_cast<float>(std::atof(a.c_str()));
        const double fb = std::atof(b.c_str());
        return FormatString("%1.5f", fa + (fb - fa) * static_cast<double>(t));
    }
    default:
        return a;
    }
}

// One cubic Hermite step; p0 / p3 absent shape the end tangents from the other one.
double Hermite(float y0, float y1, float y2, float y3, bool hasP0, bool hasP3, float s0, float s3, float t)
{
    // m1 and m2 are the tangents at y1 and y2, measured per whole segment because t runs from 0 to
    // 1 between those two points.
    float m1 = 0.0f, m2 = 0.0f;
    // This is (y2 - y0) scaled by the segment's share of the time between y0 and y2. Values 0, 10,
    // 40 on evenly spaced keys give s0 = 0.5 and m1 = 5 + 15 = 20.
    if (hasP0)
        m1 = (y1 - y0) * s0 + (y2 - y1) * s0;
    if (hasP3)
        m2 = (y3 - y2) * s3 + (y2 - y1) * s3;
    // A missing end takes the tangent that makes the curve's second derivative zero there. It is
    // computed from the opposite tangent, so the known one must be ready by now; that is why the
    // two neighbour cases come first.
    if (!hasP0)
        m1 = (3.0f * (y2 - y1) - m2) * 0.5f;
    if (!hasP3)
        m2 = (3.0f * (y2 - y1) - m1) * 0.5f;
    // The weights give exactly y1 at t = 0 and y2 at t = 1, so the curve passes through its keys.
    // At t = 0.5 they are 0.5, 0.5, 0.125 and -0.125.
    const float t2 = t * t, t3 = t2 * t;
    const float h00 = 2.0f * t3 - 3.0f * t2 + 1.0f;
    const float h01 = (3.0f - 2.0f * t) * t2;
    const float h10 = t3 - 2.0f * t2 + t;
    const float h11 = t3 - t2;
    return static_cast<double>(h00) * y1 + static_cast<double>(h01) * y2 + static_cast<double>(h10) * m1 +
           static_cast<double>(h11) * m2;
}

hxEditorMessage* AsMessage(void* record) { return static_cast<hxEditorMessage*>(record); }

} // namespace

void SendAnimationNotice(int32_t code)
{
    hxEditorMessage message{code};
    hxSendEditorMessage(&message, HX_SEND_EVERYONE, nullptr);
}

AnimationContainer::~AnimationContainer() { DropCallback(); }

void AnimationContainer::DropCallback() { m_pEndCallback.reset(); }

// Only the tracks and the whole frame number are reset. Play range, pause state, ranges and a
// pending end callback stay as they are.
void AnimationContainer::Clear()
{
    m_mapTracks.clear();
    m_iCurrentFrame = -1;
}

// --- Evaluation ---

bool AnimationContainer::Evaluate(const AnimationTrack& track, int32_t frame, int32_t thousandths, std::string& outValue,
                                  bool& outKeyOnFrame, int32_t& outFlags) const
{
    const auto& keys = track.m_mapKeys;
    // Negative frames have no value, which covers the -1 that Clear leaves behind.
    if (frame < 0 || keys.empty())
        return false;
    // Yields a key's own text unblended, for the places where there is no second key to blend
    // with.
    auto use = [&](std::map<int32_t, AnimationKey>::const_iterator key) {
        outValue = key->second.m_strValue;
        outKeyOnFrame = key->first == frame;
        outFlags = key->second.m_iFlags;
        return true;
    };
    // A lone key holds from its frame onward and gives nothing before it.
    if (keys.size() == 1)
        return frame >= keys.begin()->first ? use(keys.begin()) : false;

    // upper_bound finds the first key strictly after the frame, so a key exactly on the frame
    // becomes the earlier key of the pair and t starts at 0 there.
    auto next = keys.upper_bound(frame);
    if (next == keys.end())
        return use(std::prev(keys.end()));
    // Before the first key the track has no value, so SetFrame sends nothing and the widget keeps
    // what it has.
    if (next == keys.begin())
        return false;
    auto prev = std::prev(next);
    // Frame differences in 64 bits: keys from a file may lie at both ends of the 32-bit range.
    auto span = [](int32_t from, int32_t to) { return static_cast<float>(int64_t(to) - int64_t(from)); };
    // With keys at 10 and 20, frame 12 and 500 thousandths give (12.5 - 10) / 10 = 0.25. Map keys
    // are distinct, so the divisor is never zero.
    const float t = ((static_cast<float>(thousandths) * 0.001f + static_cast<float>(frame)) - static_cast<float>(prev->first)) /
                    span(prev->first, next->first);
    outKeyOnFrame = prev->first == frame;
    outFlags = prev->second.m_iFlags;
    // The step flag outranks the controller type: a step key "5" at 10 followed by "9" at 20 still
    // gives "5" at frame 19.
    if (prev->second.m_iFlags & ANIM_KEY_STEP) {
        outValue = prev->second.m_strValue;
        return true;
    }

    const std::string& a = prev->second.m_strValue;
    const std::string& b = next->second.m_strValue;
    if (track.m_iControllerType == ANIM_CONTROLLER_LINEAR) {
        outValue = BlendLinear(track.m_iPropertyType, a, b, t);
        return true;
    }
    // Any other controller type has no value between two keys, though the held cases above still
    // return one.
    if (track.m_iControllerType != ANIM_CONTROLLER_SMOOTH)
        return false;

    // A neighbour across a step does not shape the curve, since the value jumps there instead of
    // flowing. The flag that matters sits on the key where the held stretch begins.
    const bool hasP0 = prev != keys.begin() && !(std::prev(prev)->second.m_iFlags & ANIM_KEY_STEP);
    const bool hasP3 = !(next->second.m_iFlags & ANIM_KEY_STEP) && std::next(next) != keys.end();
    // Without a usable neighbour there is no tangent to start from, so a smooth track with just
    // two keys moves exactly like a linear one.
    if (!hasP0 && !hasP3) {
        outValue = BlendLinear(track.m_iPropertyType, a, b, t);
        return true;
    }
    const float s0 = hasP0 ? span(prev->first, next->first) / span(std::prev(prev)->first, next->first) : 0.5f;
    const float s3 = hasP3 ? span(prev->first, next->first) / span(prev->first, std::next(next)->first) : 0.5f;
    const std::string& v0 = hasP0 ? std::prev(prev)->second.m_strValue : a;
    const std::string& v3 = hasP3 ? std::next(next)->second.m_strValue : b;

    switch (track.m_iPropertyType) {
    case HX_PROPERTY_INT: {
        const double r = Hermite(static_cast<float>(std::atoi(v0.c_str())), static_cast<float>(std::atoi(a.c_str())),
                                 static_cast<float>(std::atoi(b.c_str())), static_cast<float>(std::atoi(v3.c_str())),
                                 hasP0, hasP3, s0, s3, t);
        outValue = FormatString("%d", static_cast<int>(r));
        return true;
    }
    case HX_PROPERTY_COLOR: {
        const Channels c0 = SplitColor(v0), c1 = SplitColor(a), c2 = SplitColor(b), c3 = SplitColor(v3);
        int out[4];
        for (int i = 0; i < 4; ++i) {
            const double r = Hermite(c0.c[i], c1.c[i], c2.c[i], c3.c[i], hasP0, hasP3, s0, s3, t);
            // The cubic can overshoot its keys, and PackColor would wrap such a channel to the
            // other end of its range, so it is clamped first.
            out[i] = static_cast<int>(std::clamp(r, 0.0, 255.0));
        }
        outValue = PackColor(out);
        return true;
    }
    case HX_PROPERTY_FLOAT: {
        const double r = Hermite(static_cast<float>(std::atof(v0.c_str())), static_cast<float>(std::atof(a.c_str())),
                                 static_cast<float>(std::atof(b.c_str())), static_cast<float>(std::atof(v3.c_str())),
                                 hasP0, hasP3, s0, s3, t);
        outValue = FormatString("%1.5f", r);
        return true;
    }
    default:
        outValue = a; // a text holds the earlier key's value
        return true;
    }
}

void AnimationContainer::SetFrame(int32_t frame, int32_t thousandths, bool apply)
{
    thousandths = std::clamp(thousandths, 0, 1000);
    m_iCurrentFrame = frame;
    m_fCurrentFrame = static_cast<float>(thousandths) * 0.001f + static_cast<float>(frame);
    // Without apply only the position is recorded; the widgets are left alone.
    if (!apply)
        return;
    // While this is set RecordPropertyChange ignores changes, so values the animation sends out do
    // not come back as new keys.
    m_bApplying = true;
    // Values go out by name: a widget may change what is loaded, so tracks are walked by name too.
    for (auto it = m_mapTracks.begin(); it != m_mapTracks.end();) {
        const std::string trackName = it->first;
        std::string value;
        bool keyOnFrame = false;
        int32_t flags = 0;
        if (Evaluate(it->second, frame, thousandths, value, keyOnFrame, flags)) {
            // Splits at the first bar: "Button|Left" goes to widget "Button" with property "Left".
            // A name without a bar is all widget and leaves the property empty.
            const size_t bar = trackName.find('|');
            const std::string widget = trackName.substr(0, bar);
            const std::string property = bar == std::string::npos ? std::string() : trackName.substr(bar + 1);
            // The flags add up for the receiver: a step key exactly on the frame sends 1 + 2 + 16
            // = 19.
            uint32_t sendFlags = ANIM_APPLY_FROM_ANIMATION;
            if (keyOnFrame)
                sendFlags += ANIM_APPLY_KEY_ON_FRAME;
            if (flags & ANIM_KEY_STEP)
                sendFlags += ANIM_APPLY_STEP_KEY;
            // The record points into the local strings, so they have to outlive the send.
            hxMsgSetProperty message{HXE_SET_PROPERTY, property.c_str(), value.c_str(), sendFlags};
            hxSendEditorMessage(AsMessage(&message), HX_SEND_TARGET, widget.c_str());
        }
        // Looking up the next name instead of incrementing works even if a receiver erased this
        // track or added others during the send.
        it = m_mapTracks.upper_bound(trackName);
    }
    m_bApplying = false;
}

// --- Playback ---

void AnimationContainer::Play(int32_t startFrame, int32_t endFrame, bool loop, std::unique_ptr<ThxFunctorBase> endCallback)
{
    DropCallback();
    m_iEndFrame = endFrame;
    m_bPaused = false;
    m_iStartFrame = startFrame;
    m_bLoop = loop;
    m_pEndCallback = std::move(endCallback);
    // The counter value that stands for startFrame; Advance measures all later frames from it. The
    // start frame is then sent at once, without waiting for the first Advance.
    m_iStartCounter = plat::QueryPerformanceCounter();
    SetFrame(startFrame, 0, true);
}

void AnimationContainer::PlayTotalRange(bool loop, std::unique_ptr<ThxFunctorBase> endCallback)
{
    // The total range is 0..100 until Load or an HXE_SET_RANGES message replaces it.
    Play(m_iTotalStart, m_iTotalEnd, loop, std::move(endCallback));
}

void AnimationContainer::Stop()
{
    // The current frame and the values already sent stay; Advance returns early from now on.
    m_bPaused = true;
    DropCallback();
}

void AnimationContainer::Advance(int64_t counter)
{
    if (m_bPaused)
        return;
    const int64_t frequency = CounterFrequency();
    // 30 frames of 1000 thousandths make 30000 ticks a second. At a frequency of 10000000 and
    // speed 1, 5000000 counts are 15000 ticks, so a start at frame 10 gives total 25000, which is
    // frame 25 and 0 thousandths.
    const long double elapsed = static_cast<long double>(counter - m_iStartCounter) * m_fSpeed * 30000.0L /
                                static_cast<long double>(frequency);
    const int64_t ticks = static_cast<int64_t>(elapsed);
    const int64_t total = static_cast<int64_t>(m_iStartFrame) * 1000 + ticks;
    const int64_t f = total / 1000;
    // The end frame itself plays for its full duration; the end is reached only once the next
    // frame would begin.
    if (f > m_iEndFrame) {
        // Sends the exact end values even when a late update has skipped past them.
        SetFrame(m_iEndFrame, 0, true);
        if (m_bLoop) {
            // Moves the start by the length of the range instead of to the current counter, so
            // time past the end carries into the next round. At speed 1, frames 0 to 60 move it by
            // two seconds of counts.
            m_iStartCounter += (int64_t(m_iEndFrame) - int64_t(m_iStartFrame)) * frequency / ANIM_FRAMES_PER_SECOND;
            return;
        }
        // Pausing and taking the callback out come before the call, so a Play made inside it can
        // start afresh and store a new callback while the running one stays alive in this local.
        m_bPaused = true;
        std::unique_ptr<ThxFunctorBase> callback = std::move(m_pEndCallback);
        if (callback) {
            // The callback may play this container again or release it: nothing of it is touched after.
            hxCallbackInfo info;
            info.sender = this;
            callback->Invoke(&info);
        }
        return;
    }
    SetFrame(static_cast<int32_t>(f), static_cast<int32_t>(total - f * 1000), true);
}

void AnimationContainer::SetKey(const std::string& widget, const std::string& property, const std::string& value,
                                int32_t propertyType, int32_t frame)
{
    const std::string name = widget + "|" + property;
    auto it = m_mapTracks.find(name);
    if (it == m_mapTracks.end()) {
        it = m_mapTracks.emplace(name, AnimationTrack{}).first;
        // The type counts only for a new track; an existing one keeps its type and controller.
        it->second.m_iPropertyType = propertyType;
        it->second.m_iControllerType = ANIM_CONTROLLER_LINEAR;
    }
    // emplace never overwrites, so changing an existing key's value has to go through the track's
    // map. No HXE_KEYS_CHANGED notice is sent from here.
    it->second.m_mapKeys.emplace(frame, AnimationKey{0, value});
}

// --- The editor's path ---

void AnimationContainer::GetWidgetPath(const std::string& widgetName, std::vector<AnimationPathPoint>& out) const
{
    hxWidget* widget = gLayoutManager ? gLayoutManager->FindWidget(widgetName) : nullptr;
    // Particle widgets take their position from SourceX and SourceY, others from Left and Top. A
    // widget that is not found counts as one of the others.
    const bool particle = widget && std::strcmp(widget->GetClassName(), HX_PARTICLE_CLASS) == 0;
    const std::string xName = particle ? "SourceX" : "Left";
    const std::string yName = particle ? "SourceY" : "Top";
    auto xIt = m_mapTracks.find(widgetName + "|" + xName);
    auto yIt = m_mapTracks.find(widgetName + "|" + yName);
    const AnimationTrack* tracks[2] = {xIt != m_mapTracks.end() ? &xIt->second : nullptr,
                                       yIt != m_mapTracks.end() ? &yIt->second : nullptr};
    if (!tracks[0] && !tracks[1])
        return;

    // Starting reversed means that tracks without keys leave first above last, and the loop below
    // then makes no points.
    int32_t first = INT32_MAX, last = INT32_MIN;
    for (const AnimationTrack* track : tracks) {
        if (!track || track->m_mapKeys.empty())
            continue;
        first = std::min(first, track->m_mapKeys.begin()->first);
        last = std::max(last, std::prev(track->m_mapKeys.end())->first);
    }
    const int32_t pathStart = gAnimationManager ? gAnimationManager->m_iPathStart : 0;
    const int32_t pathEnd = gAnimationManager ? gAnimationManager->m_iPathEnd : 1000;
    // Cuts the keys' extent to the path range: keys from 5 to 40 in a range of 10 to 30 give 21
    // points.
    first = std::max(first, pathStart);
    last = std::min(last, pathEnd);

    // The 64-bit counter lets the loop end even when last is INT32_MAX.
    for (int64_t frame = first; frame <= last; ++frame) {
        AnimationPathPoint point;
        int32_t coordinates[2] = {0, 0};
        const std::string* names[2] = {&xName, &yName};
        for (int i = 0; i < 2; ++i) {
            std::string value;
            bool keyOnFrame = false;
            int32_t flags = 0;
            if (tracks[i] && Evaluate(*tracks[i], static_cast<int32_t>(frame), 0, value, keyOnFrame, flags)) {
                point.keyOnFrame = point.keyOnFrame || keyOnFrame;
                point.step = point.step || (flags & ANIM_KEY_STEP);
            } else if (widget) {
                // An axis without a value at this frame uses the widget's present one; with no
                // widget either, the empty text reads as 0.
                widget->GetValueByName(*names[i], value);
            }
            coordinates[i] = std::atoi(value.c_str());
        }
        point.x = coordinates[0];
        point.y = coordinates[1];
        // Points are appended; the caller's vector is not emptied first.
        out.push_back(point);
    }
}

// --- Files ---

bool AnimationContainer::Load(const std::string& fileName)
{
    m_bRealTime = false;
    // The old tracks go before the file is opened, so a failed load leaves the container without
    // tracks.
    Clear();
    XmlDocument doc;
    std::string error;
    if (!doc.LoadFile(fileName, &error)) {
        DebugPrint("AnimationContainer::Load: %s\n", error.c_str());
        return false;
    }
    XmlElementRef root = doc.FirstElement();
    // The version attribute must be present, but its value is not compared.
    if (!root || std::strcmp(root.Name(), "AnimationContainer") != 0 || !root.Attribute("version")) {
        DebugPrint("AnimationContainer::Load: %s is no animation file\n", fileName.c_str());
        return false;
    }
    // Drops the tracks read so far, so a file with a broken entry is never left half loaded.
    auto fail = [&](const char* what, int line) {
        DebugPrint("AnimationContainer::Load: %s: %s on line %d\n", fileName.c_str(), what, line);
        Clear();
        return false;
    };
    for (XmlElementRef t = root.FirstChildElement("Track"); t; t = t.NextSiblingElement("Track")) {
        const char* name = t.Attribute("name");
        const char* propertyType = t.Attribute("propertytype");
        if (!name || !propertyType)
            return fail("a Track lacks its name or property type", t.Row());
        const char* controllerType = t.Attribute("controllertype");
        // A repeated track name continues the same track: its types are replaced and its keys are
        // added.
        AnimationTrack& track = m_mapTracks[name];
        track.m_iPropertyType = std::atoi(propertyType);
        track.m_iControllerType = controllerType ? std::atoi(controllerType) : ANIM_CONTROLLER_LINEAR;
        XmlElementRef key = t.FirstChildElement("Key");
        // Only the first element is looked up as "Key"; each later sibling is read as a key
        // whatever its name.
        for (; key; key = key.NextSiblingElement()) {
            const char* frame = key.Attribute("frame");
            const char* value = key.Attribute("value");
            const char* flags = key.Attribute("flags");
            if (!frame || !value || !flags)
                return fail("a Key lacks its frame, value or flags", key.Row());
            // When two keys share a frame, the first in the file wins.
            track.m_mapKeys.emplace(std::atoi(frame), AnimationKey{std::atoi(flags), value});
        }
    }
    // A missing element gives 0..100, but an element lacking an attribute gives 0 for that end.
    auto readRange = [&](const char* element, int32_t& start, int32_t& end) {
        start = 0;
        end = 100;
        if (XmlElementRef range = root.FirstChildElement(element)) {
            const char* s = range.Attribute("start");
            const char* e = range.Attribute("end");
            start = s ? std::atoi(s) : 0;
            end = e ? std::atoi(e) : 0;
        }
    };
    readRange("WorkingRange", m_iWorkingStart, m_iWorkingEnd);
    readRange("TotalRange", m_iTotalStart, m_iTotalEnd);
    // Receivers are told only once tracks and ranges are complete.
    SendAnimationNotice(HXE_KEYS_CHANGED);
    SendRanges();
    return true;
}

bool AnimationContainer::Save(const std::string& fileName) const
{
    XmlDocument doc;
    doc.AppendDeclaration();
    XmlElementRef root = doc.AppendElement("AnimationContainer");
    root.SetAttribute("version", "1");
    // Both maps are sorted, so tracks are written by name and keys by frame, whatever order they
    // were added in.
    for (const auto& entry : m_mapTracks) {
        XmlElementRef track = root.AppendChild("Track");
        track.SetAttribute("name", entry.first.c_str());
        track.SetAttribute("propertytype", FormatString("%d", entry.second.m_iPropertyType).c_str());
        track.SetAttribute("controllertype", FormatString("%d", entry.second.m_iControllerType).c_str());
        for (const auto& k : entry.second.m_mapKeys) {
            XmlElementRef key = track.AppendChild("Key");
            key.SetAttribute("frame", FormatString("%d", k.first).c_str());
            key.SetAttribute("value", k.second.m_strValue.c_str());
            // Selection is stripped on the way out: flags 3 are written as 1.
            key.SetAttribute("flags", FormatString("%d", k.second.m_iFlags & ~ANIM_KEY_SELECTED).c_str());
        }
    }
    auto range = [&](const char* name, int32_t start, int32_t end) {
        XmlElementRef element = root.AppendChild(name);
        element.SetAttribute("start", FormatString("%d", start).c_str());
        element.SetAttribute("end", FormatString("%d", end).c_str());
    };
    range("WorkingRange", m_iWorkingStart, m_iWorkingEnd);
    range("TotalRange", m_iTotalStart, m_iTotalEnd);
    return SaveDataFile(fileName, doc.Print());
}

// --- Play state ---

void AnimationContainer::SaveState(const std::string& name, XmlElementRef parent) const
{
    if (!parent)
        return;
    // LoadState reads these same attribute names, so both must change together. Speed and the
    // start counter are not stored, and the callback has to be handed in again on loading.
    XmlElementRef element = parent.AppendChild(name.c_str());
    element.SetAttribute("bRealTime", m_bRealTime ? "1" : "0");
    element.SetAttribute("bPaused", m_bPaused ? "1" : "0");
    element.SetAttribute("bLoop", m_bLoop ? "1" : "0");
    element.SetAttribute("startFrame", FormatString("%d", m_iStartFrame).c_str());
    element.SetAttribute("endFrame", FormatString("%d", m_iEndFrame).c_str());
    element.SetAttribute("currentFrame", FormatString("%d", m_iCurrentFrame).c_str());
    element.SetAttribute("m_fCurrentFrame", FormatString("%f", static_cast<double>(m_fCurrentFrame)).c_str());
}

void AnimationContainer::LoadState(XmlElementRef parent, const std::string& name, std::unique_ptr<ThxFunctorBase> endCallback)
{
    if (!parent)
        return;
    // From here on the old callback is gone, even if the named element turns out to be missing; a
    // null parent leaves it in place.
    DropCallback();
    XmlElementRef element = parent.FirstChildElement(name.c_str());
    if (!element)
        return;
    auto readInt = [&](const char* attribute) {
        const char* text = element.Attribute(attribute);
        return text ? std::atoi(text) : 0;
    };
    m_bRealTime = readInt("bRealTime") != 0;
    m_bPaused = readInt("bPaused") != 0;
    m_bLoop = readInt("bLoop") != 0;
    m_iStartFrame = readInt("startFrame");
    m_iEndFrame = readInt("endFrame");
    const int32_t currentFrame = readInt("currentFrame");
    const char* fraction = element.Attribute("m_fCurrentFrame");
    m_fCurrentFrame = static_cast<float>(fraction ? std::atof(fraction) : 0.0);
    const int64_t frequency = CounterFrequency();
    // Sets the start back by the time already played, so Advance continues from the saved frame:
    // at frame 45 of a run begun at 15, the start lies 30 frames, or one second, before now.
    m_iStartCounter = plat::QueryPerformanceCounter() -
                      static_cast<int64_t>(static_cast<long double>(static_cast<int64_t>(currentFrame) - m_iStartFrame) *
                                           frequency / ANIM_FRAMES_PER_SECOND);
    m_pEndCallback = std::move(endCallback);
    SetFrame(currentFrame, 0, true);
}

void AnimationContainer::SendRanges() const
{
    hxMsgAnimationRanges message{HXE_ANIMATION_RANGES, m_szName, m_iWorkingStart, m_iWorkingEnd, m_iTotalStart,
                                 m_iTotalEnd};
    hxSendEditorMessage(AsMessage(&message), HX_SEND_EVERYONE, nullptr);
}
