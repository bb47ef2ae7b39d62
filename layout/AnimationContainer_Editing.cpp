// The editing commands the external editor sends to the animation it works on.
#include <algorithm>
#include <climits>
#include <vector>

#include "layout/AnimationContainer.h"
#include "layout/hxAnimationManager.h"
#include "layout/hxLayoutManager.h"
#include "layout/hxWidget.h"

namespace {

using KeyMap = std::map<int32_t, AnimationKey>;

// Frames outside 32 bits (an editor's offset past the ends) are dropped with their key.
bool FitsFrame(int64_t frame) { return frame >= INT32_MIN && frame <= INT32_MAX; }

// Moves every key at or after `from` by `delta`, in ascending order of their old frames; a moved key
// that lands on a frame already holding one is dropped.
void ShiftKeys(KeyMap& keys, int32_t from, int64_t delta)
{
    // The keys are lifted out before any goes back, so they cannot collide with each other: keys
    // 0, 10, 20 shifted from 10 by 5 become 0, 15, 25.
    std::vector<std::pair<int32_t, AnimationKey>> moved(keys.lower_bound(from), keys.end());
    keys.erase(keys.lower_bound(from), keys.end());
    for (auto& key : moved)
        if (FitsFrame(key.first + delta))
            keys.emplace(static_cast<int32_t>(key.first + delta), std::move(key.second));
}

} // namespace

// Returns copies of the names, so the caller can erase tracks while working through them.
std::vector<std::string> AnimationContainer::ChosenTracks(const std::string& widget, const std::string& property) const
{
    std::vector<std::string> names;
    if (property == "*") {
        // Names with this prefix lie side by side in the sorted map, so the walk ends at the first
        // mismatch. The bar in the prefix keeps the tracks of "Button2" out of a query for
        // "Button".
        const std::string prefix = widget + "|";
        for (auto it = m_mapTracks.lower_bound(prefix); it != m_mapTracks.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it)
            names.push_back(it->first);
    } else if (m_mapTracks.count(widget + "|" + property)) {
        names.push_back(widget + "|" + property);
    }
    return names;
}

void AnimationContainer::RecordPropertyChange(const hxEditorMessage* message)
{
    const auto* change = reinterpret_cast<const hxMsgPropertyChanged*>(message);
    const bool recording = gAnimationManager && gAnimationManager->m_bRecord;
    // m_bApplying and the message flag each keep the animation's own output from being recorded.
    // The null checks come before the texts are turned into strings below.
    if (!recording || m_bApplying || (change->flags & ANIM_APPLY_FROM_ANIMATION) || change->propertyType < HX_PROPERTY_INT ||
        change->propertyType > HX_PROPERTY_FLOAT || !change->widgetName || !change->propertyName || !change->oldValue ||
        !change->newValue)
        return;
    const std::string name = std::string(change->widgetName) + "|" + change->propertyName;
    auto track = m_mapTracks.find(name);
    if (track == m_mapTracks.end()) {
        track = m_mapTracks.emplace(name, AnimationTrack{}).first;
        track->second.m_iPropertyType = change->propertyType;
        track->second.m_iControllerType = ANIM_CONTROLLER_LINEAR;
        // The old value becomes a key at frame 0 so that the change has something to blend from:
        // Left going from 10 to 50 at frame 30 gives 30 at frame 15. If the current frame is 0,
        // the code below overwrites this key with the new value.
        track->second.m_mapKeys.emplace(0, AnimationKey{0, change->oldValue});
    }
    auto key = track->second.m_mapKeys.find(m_iCurrentFrame);
    if (key != track->second.m_mapKeys.end()) {
        // Only the text changes; step and selection flags stay, and no notice is sent.
        key->second.m_strValue = change->newValue;
        return;
    }
    track->second.m_mapKeys.emplace(m_iCurrentFrame, AnimationKey{0, change->newValue});
    SendAnimationNotice(HXE_KEYS_CHANGED);
}

// Commands with their own payload layout are handled first and return. The rest share the widget
// and property fields and are applied track by track at the end.
int32_t AnimationContainer::HandleEditorMessage(hxEditorMessage* message)
{
    const int32_t code = hxMessageCode(message);
    if (code == HXE_PROPERTY_CHANGED) {
        RecordPropertyChange(message);
        return 0;
    }
    if (code == HXE_SET_FRAME) {
        SetFrame(hxReadField<int32_t>(message, HXO_FRAME), hxReadField<int32_t>(message, HXO_THOUSANDTHS),
                 hxReadField<uint8_t>(message, HXO_APPLY) != 0);
        return 0;
    }
    if (code == HXE_SET_RANGES) {
        m_iWorkingStart = hxReadField<int32_t>(message, HXO_RANGE_WORK_START);
        m_iWorkingEnd = hxReadField<int32_t>(message, HXO_RANGE_WORK_END);
        m_iTotalStart = hxReadField<int32_t>(message, HXO_RANGE_TOTAL_START);
        m_iTotalEnd = hxReadField<int32_t>(message, HXO_RANGE_TOTAL_END);
        // The new ranges go back out to every receiver, the same way as after Load.
        SendRanges();
        return 0;
    }
    if (code == HXE_MOVE_KEYS) {
        // Held in 64 bits so that adding it to a frame near either end of the 32-bit range cannot
        // overflow.
        int64_t offset = hxReadField<int32_t>(message, HXO_MOVE_OFFSET);
        // Selected keys never pass an unselected neighbour.
        for (const auto& track : m_mapTracks) {
            const KeyMap& keys = track.second.m_mapKeys;
            for (auto k = keys.begin(); k != keys.end(); ++k) {
                if (!(k->second.m_iFlags & ANIM_KEY_SELECTED))
                    continue;
                // A selected key at 10 with an unselected one at 15 cuts an offset of 8 to 15 - 10
                // - 1 = 4, so the key stops at 14.
                if (offset >= 1) {
                    auto next = std::next(k);
                    if (next != keys.end() && !(next->second.m_iFlags & ANIM_KEY_SELECTED))
                        offset = std::min<int64_t>(offset, int64_t(next->first) - k->first - 1);
                } else {
                    // Moving back mirrors this: a selected key at 10 with an unselected one at 7
                    // cuts -5 to -2, so the key stops at 8. An offset already cut to 0 stays 0
                    // here.
                    if (k != keys.begin()) {
                        auto prev = std::prev(k);
                        if (!(prev->second.m_iFlags & ANIM_KEY_SELECTED))
                            offset = std::max<int64_t>(offset, int64_t(prev->first) - k->first + 1);
                    }
                }
            }
        }
        for (auto& track : m_mapTracks) {
            KeyMap& keys = track.second.m_mapKeys;
            // All selected keys leave the map before any returns, so one can take the frame
            // another is vacating: 10 and 11 moved by 1 become 11 and 12.
            std::vector<std::pair<int32_t, AnimationKey>> selected;
            for (auto k = keys.begin(); k != keys.end();) {
                if (k->second.m_iFlags & ANIM_KEY_SELECTED) {
                    selected.emplace_back(k->first, std::move(k->second));
                    k = keys.erase(k);
                } else {
                    ++k;
                }
            }
            for (auto& key : selected)
                if (FitsFrame(key.first + offset))
                    keys.emplace(static_cast<int32_t>(key.first + offset), std::move(key.second));
        }
        // Sent even when the offset was cut to 0.
        SendAnimationNotice(HXE_KEYS_CHANGED);
        return 0;
    }

    char widgetText[HX_EDITOR_TEXT_SIZE];
    char propertyText[HX_EDITOR_TEXT_SIZE];
    if (code == HXE_LIST_KEYS) {
        const std::string prefix = std::string(hxReadText(message, HXO_KEYS_WIDGET, widgetText)) + "|";
        for (const auto& track : m_mapTracks) {
            if (track.first.compare(0, prefix.size(), prefix) != 0)
                continue;
            for (const auto& key : track.second.m_mapKeys) {
                // Both ends of the working range are included.
                if (key.first < m_iWorkingStart || key.first > m_iWorkingEnd)
                    continue;
                // One zeroed record goes out per key, so a frame that has keys in several tracks
                // is reported once for each of them.
                unsigned char record[HX_KEY_INFO_RECORD_SIZE] = {};
                hxWriteField<int32_t>(record, 0, HXE_KEY_INFO);
                hxWriteField<int32_t>(record, HXO_KEY_FRAME, key.first);
                hxWriteField<int32_t>(record, HXO_KEY_FLAGS, key.second.m_iFlags);
                hxSendEditorMessage(reinterpret_cast<hxEditorMessage*>(record), HX_SEND_EVERYONE, nullptr);
            }
        }
        return 0;
    }
    if (code == HXE_SELECT_KEYS) {
        const std::string prefix = std::string(hxReadText(message, HXO_SELECT_WIDGET, widgetText)) + "|";
        const int32_t first = hxReadField<int32_t>(message, HXO_SELECT_FIRST);
        const int32_t last = hxReadField<int32_t>(message, HXO_SELECT_LAST);
        // Without toggle the range replaces the widget's selection; with it, keys outside the
        // range keep their state. Other widgets' keys are untouched either way.
        const bool toggle = hxReadField<uint8_t>(message, HXO_SELECT_TOGGLE) != 0;
        for (auto& track : m_mapTracks) {
            if (track.first.compare(0, prefix.size(), prefix) != 0)
                continue;
            for (auto& key : track.second.m_mapKeys) {
                int32_t& flags = key.second.m_iFlags;
                // Only the selection bit changes: toggling a step key takes its flags from 1 to 3,
                // and toggling again takes them back to 1.
                if (key.first >= first && key.first <= last)
                    flags = toggle ? (flags ^ ANIM_KEY_SELECTED) : (flags | ANIM_KEY_SELECTED);
                else if (!toggle)
                    flags &= ~ANIM_KEY_SELECTED;
            }
        }
        return 0;
    }

    // Filters the codes before any text is read, so an unknown message ends here.
    switch (code) {
    case HXE_DELETE_KEYS:
    case HXE_INSERT_FRAMES:
    case HXE_DELETE_FRAMES:
    case HXE_CONTROLLER_TYPE:
    case HXE_STEP_KEYS:
    case HXE_CLEAR_STEP_KEYS:
        break;
    default:
        return 0;
    }
    const std::string widget = hxReadText(message, HXO_KEYS_WIDGET, widgetText);
    const std::string property = hxReadText(message, HXO_KEYS_PROPERTY, propertyText);
    const std::vector<std::string> chosen = ChosenTracks(widget, property);
    // A named property without a track ends silently, while "*" without tracks still reaches the
    // notice at the end.
    if (chosen.empty() && property != "*")
        return 0;
    // Step commands use neither number and the controller command only the first, so just the
    // fields a command uses are read.
    const int32_t a = code == HXE_STEP_KEYS || code == HXE_CLEAR_STEP_KEYS ? 0 : hxReadField<int32_t>(message, HXO_KEYS_A);
    const int32_t b = code == HXE_STEP_KEYS || code == HXE_CLEAR_STEP_KEYS || code == HXE_CONTROLLER_TYPE
                          ? 0
                          : hxReadField<int32_t>(message, HXO_KEYS_B);

    for (const std::string& name : chosen) {
        // The name came from this map and occurs once in the list, so the lookup finds the
        // existing track and creates none.
        AnimationTrack& track = m_mapTracks[name];
        KeyMap& keys = track.m_mapKeys;
        switch (code) {
        case HXE_DELETE_KEYS: {
            // From the first key at or after the first frame through the first key at or after the
            // last one (or the end); a range that ends before it starts holds nothing.
            auto from = keys.lower_bound(a);
            if (from == keys.end() || b < a)
                break;
            auto to = keys.lower_bound(b);
            // With keys at 0, 10, 20 and 30, a range of 5 to 15 removes 10 and also 20, the first
            // key at or after 15.
            keys.erase(from, to == keys.end() ? keys.end() : std::next(to));
            break;
        }
        case HXE_INSERT_FRAMES:
            // Here a is the first frame to move and b the distance: with a = 10 and b = 5, a key
            // at 10 goes to 15 and one at 9 stays.
            ShiftKeys(keys, a, b);
            break;
        case HXE_DELETE_FRAMES: {
            if (b <= 0)
                break;
            const int64_t end = int64_t(a) + b; // the first frame after the cut
            // The cut reaches beyond the last possible frame, so nothing can follow it and no
            // shift is needed.
            if (!FitsFrame(end)) {
                keys.erase(keys.lower_bound(a), keys.end());
                break;
            }
            // Erasing first empties the frames that the later keys move into: with a = 10 and b =
            // 5, keys 10 to 14 go and the key at 15 lands on 10.
            keys.erase(keys.lower_bound(a), keys.lower_bound(static_cast<int32_t>(end)));
            ShiftKeys(keys, static_cast<int32_t>(end), -int64_t(b));
            break;
        }
        case HXE_CONTROLLER_TYPE:
            // Stored as received; between keys, Evaluate blends only for the linear and smooth
            // types.
            track.m_iControllerType = a;
            break;
        case HXE_STEP_KEYS: {
            auto key = keys.find(m_iCurrentFrame);
            if (key != keys.end()) {
                key->second.m_iFlags |= ANIM_KEY_STEP;
                break;
            }
            std::string value;
            bool keyOnFrame = false;
            int32_t flags = 0;
            // With no key on the current frame, the value shown there is frozen into a new step
            // key, which also takes over the earlier key's flags. Before the first key Evaluate
            // gives nothing, so no key is made.
            if (Evaluate(track, m_iCurrentFrame, 0, value, keyOnFrame, flags))
                keys.emplace(m_iCurrentFrame, AnimationKey{flags | ANIM_KEY_STEP, value});
            break;
        }
        case HXE_CLEAR_STEP_KEYS: {
            // Only a key exactly on the current frame is changed; an earlier step key whose value
            // is held here keeps its flag.
            auto key = keys.find(m_iCurrentFrame);
            if (key != keys.end())
                key->second.m_iFlags &= ~ANIM_KEY_STEP;
            break;
        }
        default:
            break;
        }
        // A track without keys is removed. The references track and keys are dead after that, so
        // this must stay the last step of the loop.
        if (keys.empty())
            m_mapTracks.erase(name);
    }
    // One notice covers all the chosen tracks.
    SendAnimationNotice(HXE_KEYS_CHANGED);
    return 0;
}
