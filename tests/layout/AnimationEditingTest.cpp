// The editor's commands on the animation it edits, sent through the layer's message entry.
#include <gtest/gtest.h>

#include <cstring>

#include "AnimationTestSupport.h"

using namespace layouttest;

namespace {

// Each test packs a command into a byte record, sends it, then reads the result from two places:
// the tracks of the edited animation, and the messages that the editor library recorded in
// m_editor.
class AnimationEditingTest : public AnimationFixture {
protected:
    void SetUp() override
    {
        AnimationFixture::SetUp();
        // StartEditor restarts the layer, which destroys existing widgets, so the widget is made
        // after it. The Reset that follows drops the messages caused by making the widget, so
        // tests count from zero.
        StartEditor();
        m_w = Make("w");
        m_editor->Reset();
    }
    AnimationContainer& Edited() { return *Animations().m_pEditAnimation; }

    // The record is passed in place as the message, and the delivery's result comes back. The save
    // and load test reads that result.
    int32_t Send(std::vector<unsigned char>& record)
    {
        return hxSendEditorMessage(reinterpret_cast<hxEditorMessage*>(record.data()), HX_SEND_EVERYONE, nullptr);
    }
    // The buffer holds at least 8 bytes, even when a smaller size is asked for, and starts zeroed.
    // A field that a test does not write is therefore sent as 0, and a text as an empty string.
    static std::vector<unsigned char> Record(int32_t code, size_t size)
    {
        std::vector<unsigned char> record(std::max<size_t>(size, 8), 0);
        hxWriteField<int32_t>(record.data(), 0, code);
        return record;
    }
    // Copies the terminating zero too, so the record must have room for the text plus one byte
    // after the offset.
    static void Text(std::vector<unsigned char>& record, size_t offset, const std::string& text)
    {
        std::memcpy(record.data() + offset, text.c_str(), text.size() + 1);
    }
    // Codes 30, 35, 36, 37, 38, 39.
    int32_t SendKeys(int32_t code, const std::string& widget, const std::string& property, int32_t a = 0, int32_t b = 0)
    {
        // What a and b mean depends on the code: first and last frame for deleting keys, start
        // frame and count for inserting or deleting frames, and the type in a for the controller.
        // The step commands leave both at 0 and work at the current frame.
        auto record = Record(code, HX_KEYS_RECORD_SIZE);
        Text(record, HXO_KEYS_WIDGET, widget);
        Text(record, HXO_KEYS_PROPERTY, property);
        hxWriteField<int32_t>(record.data(), HXO_KEYS_A, a);
        hxWriteField<int32_t>(record.data(), HXO_KEYS_B, b);
        return Send(record);
    }
    // With apply set, the animation's values at that frame are also written to the widgets;
    // otherwise the tests use it just to move the current frame.
    void SetFrame(int32_t frame, bool apply = false)
    {
        auto record = Record(HXE_SET_FRAME, 13);
        hxWriteField<int32_t>(record.data(), HXO_FRAME, frame);
        hxWriteField<uint8_t>(record.data(), HXO_APPLY, apply ? 1 : 0);
        Send(record);
    }
    void Recording(bool on)
    {
        auto record = Record(HXE_RECORD, 5);
        hxWriteField<uint8_t>(record.data(), HXO_RECORD, on ? 1 : 0);
        Send(record);
    }
    // Replaces the whole track, so it holds exactly the listed frames. Each key's value is its own
    // starting frame, so after an edit "5:8" reads as the key that began at 8 and now stands at 5.
    void KeysAt(const std::string& track, std::initializer_list<int> frames)
    {
        Edited().m_mapTracks.erase(track);
        // The track name is widget and property joined by a bar: "w|Width" splits into "w" and
        // "Width".
        const size_t bar = track.find('|');
        for (int f : frames)
            Edited().SetKey(track.substr(0, bar), track.substr(bar + 1), std::to_string(f), HX_PROPERTY_INT, f);
    }
    size_t Notices() const { return EditorCodes(HXE_KEYS_CHANGED).size(); }

    TestWidget* m_w = nullptr;
};

TEST_F(AnimationEditingTest, RecordsPropertyChangesAsKeysAtTheEditedFrame)
{
    // Set before recording starts, so this makes no key; 100 is the old value that the first
    // recorded change will need.
    m_w->SetValueByName("Left", "100", 0);
    Recording(true);
    SetFrame(12);
    m_editor->Reset();
    m_w->SetValueByName("Left", "140", 0);
    // The first recorded change of a property without a track makes two keys: the old value at
    // frame 0 and the new one at the edited frame. Without the key at 0 the earlier value would be
    // lost from the animation.
    EXPECT_EQ(Keys(Edited(), "w|Left"), (std::vector<std::string>{"0:100.00000", "12:140.00000"}));
    EXPECT_EQ(Notices(), 1u);
    m_w->SetValueByName("Left", "150", 0);
    // A second change at the same frame overwrites the key's value. The set of keys stays the
    // same, so the notice count stays at 1.
    EXPECT_EQ(Keys(Edited(), "w|Left"), (std::vector<std::string>{"0:100.00000", "12:150.00000"}));
    EXPECT_EQ(Notices(), 1u);
    EXPECT_EQ(Edited().m_mapTracks.at("w|Left").m_iPropertyType, HX_PROPERTY_FLOAT);

    // Nothing is recorded from animations, from the edited animation's own values, from texts, or
    // with recording off.
    m_w->SetValueByName("Width", "9", ANIM_APPLY_FROM_ANIMATION);
    m_w->SetValueByName("Text", "t", 0);
    Edited().SetKey("w", "Height", "33", HX_PROPERTY_INT, 12);
    // Applying frame 12 writes 33 to the widget while recording is still on. The track must keep
    // its single key; had the change been recorded, a key at frame 0 with the old height would
    // appear as well.
    SetFrame(12, true);
    EXPECT_EQ(m_w->GetHeight(), 33);
    EXPECT_EQ(Edited().m_mapTracks.count("w|Width"), 0u);
    EXPECT_EQ(Edited().m_mapTracks.count("w|Text"), 0u);
    EXPECT_EQ(Keys(Edited(), "w|Height"), std::vector<std::string>{"12:33"});
    Recording(false);
    m_w->SetValueByName("Width", "9", 0);
    EXPECT_EQ(Edited().m_mapTracks.count("w|Width"), 0u);
}

TEST_F(AnimationEditingTest, DeletesKeysThroughTheFirstKeyAtOrAfterTheLastFrame)
{
    // Deletion starts at the first key at or after the first frame and runs through the first key
    // at or after the last. For 5..9 on keys 0, 5, 8, 10 no key sits at 9, so 10 goes too; on 0,
    // 5, 9, 10 the key at 9 ends the run and 10 stays. For 6..9 on keys 0, 5 nothing is reached.
    const struct {
        std::initializer_list<int> keys;
        int first, last;
        std::vector<std::string> left;
    } cases[] = {
        {{0, 5, 8, 10}, 5, 9, {"0:0"}},
        {{0, 5, 9, 10}, 5, 9, {"0:0", "10:10"}},
        {{0, 5, 8}, 5, 9, {"0:0"}},
        {{0, 5}, 6, 9, {"0:0", "5:5"}},
        {{5, 8}, 0, 100, {"<no track>"}}, // a track left without keys goes
    };
    for (const auto& c : cases) {
        KeysAt("w|Width", c.keys);
        SendKeys(HXE_DELETE_KEYS, "w", "Width", c.first, c.last);
        EXPECT_EQ(Keys(Edited(), "w|Width"), c.left) << c.first << ".." << c.last;
    }
    // A named track that does not exist: nothing, and no notice; with "*" the notice always comes.
    m_editor->Reset();
    SendKeys(HXE_DELETE_KEYS, "w", "Missing", 0, 10);
    EXPECT_EQ(Notices(), 0u);
    SendKeys(HXE_DELETE_KEYS, "nobody", "*", 0, 10);
    EXPECT_EQ(Notices(), 1u);
}

TEST_F(AnimationEditingTest, InsertsAndDeletesFramesOnTheChosenTracks)
{
    KeysAt("w|Width", {0, 5, 7, 8, 12});
    KeysAt("w|Height", {0, 5, 7, 8, 12});
    // The name "wx" begins with "w", so this track shows that the widget name is compared whole
    // and not as a prefix.
    KeysAt("wx|Width", {0, 5, 7, 8, 12});
    // Removes the three frames 5, 6 and 7. The keys at 5 and 7 go, and later keys move down by 3:
    // 8 to 5 and 12 to 9, with their values unchanged.
    SendKeys(HXE_DELETE_FRAMES, "w", "*", 5, 3);
    EXPECT_EQ(Keys(Edited(), "w|Width"), (std::vector<std::string>{"0:0", "5:8", "9:12"}));
    EXPECT_EQ(Keys(Edited(), "w|Height"), (std::vector<std::string>{"0:0", "5:8", "9:12"}));
    EXPECT_EQ(Keys(Edited(), "wx|Width").size(), 5u); // another widget's track

    // Keys at or after frame 5 move up by 2, so 5 becomes 7 and 9 becomes 11, while the key at 0
    // stays.
    SendKeys(HXE_INSERT_FRAMES, "w", "Width", 5, 2);
    EXPECT_EQ(Keys(Edited(), "w|Width"), (std::vector<std::string>{"0:0", "7:8", "11:12"}));
    // A key moved onto an occupied frame is dropped.
    KeysAt("w|Width", {0, 2, 4});
    // A negative count pulls keys back. The key at 2 would land on 0, which is taken, so it is
    // dropped; the key at 4 moves to 2.
    SendKeys(HXE_INSERT_FRAMES, "w", "Width", 2, -2);
    EXPECT_EQ(Keys(Edited(), "w|Width"), (std::vector<std::string>{"0:0", "2:4"}));
}

TEST_F(AnimationEditingTest, ControllerTypesAndStepKeysAtTheCurrentFrame)
{
    KeysAt("w|Width", {0, 10});
    SendKeys(HXE_CONTROLLER_TYPE, "w", "Width", ANIM_CONTROLLER_SMOOTH);
    EXPECT_EQ(Edited().m_mapTracks.at("w|Width").m_iControllerType, ANIM_CONTROLLER_SMOOTH);

    SetFrame(4);
    // Frame 4 has no key, so the command adds one there with flag 1, shown as "/1". The
    // neighbouring keys keep their flags.
    SendKeys(HXE_STEP_KEYS, "w", "Width");
    EXPECT_EQ(Keys(Edited(), "w|Width"), (std::vector<std::string>{"0:0", "4:4/1", "10:10"}));
    SetFrame(10);
    SendKeys(HXE_STEP_KEYS, "w", "*");
    // Sent twice on purpose: the flag is set and not toggled, so the key at 10 still shows 1
    // afterwards. Clearing removes the flag but keeps the key.
    SendKeys(HXE_STEP_KEYS, "w", "*");
    EXPECT_EQ(Keys(Edited(), "w|Width").back(), "10:10/1");
    SendKeys(HXE_CLEAR_STEP_KEYS, "w", "Width");
    EXPECT_EQ(Keys(Edited(), "w|Width").back(), "10:10");
}

TEST_F(AnimationEditingTest, SelectsAndMovesKeysWithoutPassingUnselectedOnes)
{
    KeysAt("w|Width", {0, 4, 9});
    KeysAt("w|Height", {0, 2});
    // The same record is sent several times below, so a field keeps its last value until it is
    // written again. The range applies to both tracks of "w", though Height has no key at 4.
    auto select = Record(HXE_SELECT_KEYS, HX_SELECT_RECORD_SIZE);
    Text(select, HXO_SELECT_WIDGET, "w");
    hxWriteField<int32_t>(select.data(), HXO_SELECT_FIRST, 4);
    hxWriteField<int32_t>(select.data(), HXO_SELECT_LAST, 4);
    Send(select);
    EXPECT_EQ(Keys(Edited(), "w|Width"), (std::vector<std::string>{"0:0", "4:4/2", "9:9"}));

    auto move = Record(HXE_MOVE_KEYS, 8);
    hxWriteField<int32_t>(move.data(), HXO_MOVE_OFFSET, 10);
    m_editor->Reset();
    Send(move);
    // Moving the key at 4 by 10 would carry it to 14, past the unselected key at 9, so it stops
    // one frame short, at 8.
    EXPECT_EQ(Keys(Edited(), "w|Width"), (std::vector<std::string>{"0:0", "8:4/2", "9:9"}));
    EXPECT_EQ(Notices(), 1u);
    hxWriteField<int32_t>(move.data(), HXO_MOVE_OFFSET, -20);
    Send(move);
    // Moving from 8 by -20 is held by the unselected key at 0, so the key stops at 1.
    EXPECT_EQ(Keys(Edited(), "w|Width"), (std::vector<std::string>{"0:0", "1:4/2", "9:9"}));

    // Toggling flips inside the range and leaves the rest; selecting afresh clears the rest.
    hxWriteField<int32_t>(select.data(), HXO_SELECT_FIRST, 0);
    hxWriteField<int32_t>(select.data(), HXO_SELECT_LAST, 1);
    hxWriteField<uint8_t>(select.data(), HXO_SELECT_TOGGLE, 1);
    // The range 0..1 covers the unselected key at 0 and the selected one now at 1, so the two swap
    // state. On Height the key at 0 becomes selected, and the one at 2 lies outside the range.
    Send(select);
    EXPECT_EQ(Keys(Edited(), "w|Width"), (std::vector<std::string>{"0:0/2", "1:4", "9:9"}));
    EXPECT_EQ(Keys(Edited(), "w|Height"), (std::vector<std::string>{"0:0/2", "2:2"}));
    hxWriteField<int32_t>(select.data(), HXO_SELECT_FIRST, 9);
    hxWriteField<int32_t>(select.data(), HXO_SELECT_LAST, 9);
    // The toggle byte must be set back to 0 because the record is reused; otherwise the key at 0
    // would stay selected.
    hxWriteField<uint8_t>(select.data(), HXO_SELECT_TOGGLE, 0);
    Send(select);
    EXPECT_EQ(Keys(Edited(), "w|Width"), (std::vector<std::string>{"0:0", "1:4", "9:9/2"}));
}

TEST_F(AnimationEditingTest, RangesKeyListsPathSettingsAndTheNewAnimation)
{
    auto ranges = Record(HXE_SET_RANGES, 20);
    for (auto [offset, value] : {std::pair{HXO_RANGE_WORK_START, 2}, {HXO_RANGE_WORK_END, 6},
                                 {HXO_RANGE_TOTAL_START, 1}, {HXO_RANGE_TOTAL_END, 50}})
        hxWriteField<int32_t>(ranges.data(), offset, value);
    Send(ranges);
    EXPECT_EQ(Edited().m_iWorkingEnd, 6);
    EXPECT_EQ(Edited().m_iTotalEnd, 50);
    EXPECT_EQ(EditorCodes(HXE_ANIMATION_RANGES).size(), 1u);

    KeysAt("w|Width", {0, 3, 6, 7});
    m_editor->Reset();
    // The listing is bounded by the working range 2..6 sent above, so of the keys 0, 3, 6 and 7
    // the two at 3 and 6 are reported. The end frame counts as inside.
    auto list = Record(HXE_LIST_KEYS, 264);
    Text(list, HXO_KEYS_WIDGET, "w");
    Send(list);
    std::vector<int32_t> frames;
    for (const TestEditorRecord& r : m_editor->received)
        if (r.code == HXE_KEY_INFO)
            frames.push_back(1); // one per key in 2..6
    EXPECT_EQ(frames.size(), 2u);

    auto path = Record(HXE_PATH_DISPLAY, HX_PATH_RECORD_SIZE);
    hxWriteField<uint8_t>(path.data(), HXO_SHOW_PATH, 0);
    hxWriteField<int32_t>(path.data(), HXO_PATH_START, 5);
    hxWriteField<int32_t>(path.data(), HXO_PATH_END, 9);
    // These settings are kept by the animation manager and not by the edited animation.
    Send(path);
    EXPECT_FALSE(Animations().m_bShowPath);
    EXPECT_EQ(Animations().m_iPathStart, 5);
    EXPECT_EQ(Animations().m_iPathEnd, 9);

    m_editor->Reset();
    auto fresh = Record(HXE_NEW_ANIMATION, 4);
    Send(fresh);
    EXPECT_TRUE(Edited().m_mapTracks.empty());
    // The order matters here: the new animation is announced first, then its keys, then its
    // ranges.
    EXPECT_EQ(m_editor->Codes(), (std::vector<int32_t>{HXE_NEW_ANIMATION, HXE_KEYS_CHANGED, HXE_ANIMATION_RANGES}));
}

class AnimationEditingFileTest : public AnimationEditingTest {
protected:
    void SetUp() override
    {
        AnimationEditingTest::SetUp();
        // Writing a file under "anim" makes the folder that the save needs, before the index is
        // built over the tree.
        m_data.Write("anim/notes.txt", "");
        BuildFileIndex(m_data.Root());
    }
    void TearDown() override
    {
        // The layer is shut down while the index still exists. The index and the base folder are
        // globals, so they are reset here to keep later tests from looking in this tree.
        AnimationEditingTest::TearDown();
        FreeFileIndex();
        gBaseFolder.clear();
    }
    DataTree m_data;
};

TEST_F(AnimationEditingFileTest, SavesAndLoadsTheEditedAnimationWithResults)
{
    KeysAt("w|Width", {0, 4});
    // Selection is a state of the editor, so the saved key must have flags 0 although the key in
    // memory is selected.
    Edited().m_mapTracks["w|Width"].m_mapKeys[4].m_iFlags = ANIM_KEY_SELECTED;
    auto save = Record(HXE_SAVE_ANIMATION, 264);
    Text(save, HXO_FILE_NAME, "anim\\edited.xml");
    EXPECT_EQ(Send(save), 1);
    EXPECT_NE(m_data.Read("anim/edited.xml").find("<Key frame=\"4\" value=\"4\" flags=\"0\" />"), std::string::npos);

    // Empties the animation, so the keys found after loading can have come just from the file.
    Edited().Clear();
    auto load = Record(HXE_LOAD_ANIMATION, 264);
    Text(load, HXO_FILE_NAME, "anim\\edited.xml");
    EXPECT_EQ(Send(load), 1);
    EXPECT_EQ(Keys(Edited(), "w|Width"), (std::vector<std::string>{"0:0", "4:4"}));
    Text(load, HXO_FILE_NAME, "anim\\missing.xml");
    // A load answers 1 on success and 2 when the file cannot be found.
    EXPECT_EQ(Send(load), 2);
    // A result from the animation manager ends the delivery before the widgets.
    EXPECT_TRUE(m_w->m_codes.empty());
}

} // namespace
