// Editor messages routed between the layout manager, the attached editor (the test editor library),
// the animation manager and the widgets.
#include <gtest/gtest.h>

#include <cstring>

#include "LayoutTestSupport.h"
#include "editor/TestEditor.h"

using namespace layouttest;

namespace {

// Each test starts with a manager that has the test editor attached, and with the editor's record
// and the animation manager's record emptied, so what they hold later comes from the test's own
// calls.
class EditorBridgeTest : public LayoutFixture {
protected:
    void SetUp() override
    {
        LayoutFixture::SetUp();
        BuildFileIndex(m_data.Root());
        Start(true);
        // The editor's state lives inside the loaded library, so it is reached through a function
        // looked up in the module the manager holds. If the lookup fails, the assertion ends SetUp
        // and the test body is not run.
        auto getState = plat::GetProc<TestEditorGetStateFn>(Manager().m_hEditorModule, "TestEditorGetState");
        ASSERT_NE(getState, nullptr) << "the test editor library was not loaded";
        m_editor = getState();
        // Starting up may already have sent messages. Dropping them here lets a test compare whole
        // lists of codes.
        m_editor->Reset();
        m_hooks.received.clear();
    }
    void TearDown() override
    {
        LayoutFixture::TearDown();
        FreeFileIndex();
        gBaseFolder.clear();
    }

    // Sends a record through the entry the editor was given, as the editor does.
    int32_t Send(void* record, int32_t flags = HX_SEND_EVERYONE, const char* target = nullptr)
    {
        // Structs and raw byte buffers both pass through here. The code stands first in each
        // record, and it tells the receiver how to read the rest.
        return m_editor->send(static_cast<hxEditorMessage*>(record), flags, target);
    }
    int32_t SendCode(int32_t code, int32_t flags = HX_SEND_EVERYONE, const char* target = nullptr)
    {
        hxEditorMessage message{code};
        return Send(&message, flags, target);
    }
    std::vector<std::string> EditorTexts(int32_t code)
    {
        // A record without texts still adds an empty entry, so the length of the result is the
        // number of records with that code.
        std::vector<std::string> out;
        for (const TestEditorRecord& r : m_editor->received)
            if (r.code == code)
                out.push_back(r.texts.empty() ? "" : r.texts[0]);
        return out;
    }
    // A record with a file name (or two names) inline.
    static std::vector<unsigned char> TextRecord(int32_t code, const std::string& first, const std::string& second = {})
    {
        // The names are copied without their terminators and the zero fill ends them, so each name
        // must be shorter than its field. With no second name that field stays all zero.
        std::vector<unsigned char> record(HX_RENAME_RECORD_SIZE, 0);
        hxWriteField<int32_t>(record.data(), 0, code);
        std::memcpy(record.data() + HXO_OLD_NAME, first.c_str(), first.size());
        std::memcpy(record.data() + HXO_NEW_NAME, second.c_str(), second.size());
        return record;
    }

    DataTree m_data;
    // Points into the editor library, so it is good only while that library stays loaded.
    TestEditorState* m_editor = nullptr;
};

TEST_F(EditorBridgeTest, TheEditorIsStartedWithTheWindowAndTheLayersEntry)
{
    // Reset in SetUp runs after the start, so the count has to survive it. A lower bound leaves
    // room for earlier starts.
    EXPECT_GE(m_editor->starts, 1);
    EXPECT_EQ(m_editor->window, &m_app.m_window);
    EXPECT_EQ(m_editor->send, &hxSendEditorMessage);
    EXPECT_NE(Manager().m_pfnEditorCallback, nullptr);
}

TEST_F(EditorBridgeTest, ListsTheClassesAndCreatesWidgetsOnTheScreen)
{
    SendCode(HXE_LIST_CLASSES);
    EXPECT_EQ(EditorTexts(HXE_CLASS_NAME),
              (std::vector<std::string>{"Bitmap", "CheckBox", "Edit", "List", "Particle Source", "Rope", "Screen",
                                        "Slider", "TestWidget", "TextLabel"}));

    m_editor->Reset();
    hxMsgCreateWidget create{HXE_CREATE_WIDGET, "TestWidget", "made"};
    EXPECT_EQ(Send(&create), 0);
    TestWidget* made = Find("made");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetParent(), m_screen);
    // The manager acts on the request before passing it on: the notice of the new widget comes
    // first and the request itself second.
    EXPECT_EQ(m_editor->Codes(), (std::vector<int32_t>{HXE_WIDGET_CREATED, HXE_CREATE_WIDGET}));
}

TEST_F(EditorBridgeTest, SendFlagsChooseTheWidgetsThatHearAMessage)
{
    TestWidget* a = Make("a");
    TestWidget* b = Make("b");
    TestWidget* c = Make("c");

    // Code 14 for one named widget, as animations send it.
    hxMsgSetProperty set{HXE_SET_PROPERTY, "Text", "animated", 0};
    Send(&set, HX_SEND_TARGET, "b");
    // An unknown name and a null name reach no widget. If either fell back to everyone, a and c
    // would get the text too.
    Send(&set, HX_SEND_TARGET, "nobody");
    Send(&set, HX_SEND_TARGET, nullptr);
    EXPECT_EQ(a->m_text, "");
    EXPECT_EQ(b->m_text, "animated");
    EXPECT_EQ(c->m_text, "");

    // Code 11 with flag 1 reaches the selected widgets only.
    c->SetEditorSelected(1);
    unsigned char select[8] = {};
    hxWriteField<int32_t>(select, 0, HXE_SET_SELECTION);
    // Mode 2 turns the selection of each receiver over. The first send switches off c, the one
    // widget selected; had it reached a as well, a would now be on. With all four off, the second
    // send turns all four on.
    hxWriteField<int32_t>(select, HXO_MODE, 2);
    Send(select, HX_SEND_SELECTED);
    EXPECT_FALSE(a->m_bSelected);
    EXPECT_FALSE(c->m_bSelected);
    Send(select, HX_SEND_ALL_WIDGETS);
    EXPECT_TRUE(a->m_bSelected && b->m_bSelected && c->m_bSelected && m_screen->m_bSelected);

    // Every widget answers a state request, in name order.
    m_editor->Reset();
    SendCode(HXE_REQUEST_STATE);
    EXPECT_EQ(EditorTexts(HXE_WIDGET_STATE), (std::vector<std::string>{"Screen", "a", "b", "c"}));
}

TEST_F(EditorBridgeTest, OnlyCodesAWidgetClassHandlesWalkTheWidgets)
{
    TestWidget* w = Make("w");
    m_hooks.received.clear();
    m_editor->Reset();
    for (int32_t code : std::vector<int32_t>{HXE_GAME_UPDATE, HXE_WIDGET_CREATED, HXE_KEY_DOWN, 51})
        SendCode(code);
    SendCode(HXE_REQUEST_STATE);
    EXPECT_EQ(w->m_codes, std::vector<int32_t>{HXE_REQUEST_STATE});
    // The editor and the animation manager hear everything.
    EXPECT_EQ(m_hooks.Codes().front(), HXE_GAME_UPDATE);
    EXPECT_EQ(m_editor->Codes().front(), HXE_GAME_UPDATE);

    // A class with a code of its own adds it.
    hxAddWidgetMessageCode(51);
    // The loop above sent 51 too and w did not get it. Now it arrives, so a code can be added
    // while widgets are already there.
    SendCode(51);
    EXPECT_EQ(w->m_codes.back(), 51);
}

TEST_F(EditorBridgeTest, DeletingEveryWidgetDoesNotDisturbTheWalk)
{
    Make("a");
    TestWidget* b = Make("b");
    Make("child", b);
    Make("d");
    // In name order the screen comes first, and it is the parent of a, b and d. A widget can
    // therefore be gone before the walk reaches it, and a pointer or iterator taken at the start
    // would not hold.
    SendCode(HXE_DELETE_WIDGET);
    EXPECT_TRUE(Manager().m_mapWidgets.empty());
    m_app.Flush();
    EXPECT_EQ(TestWidget::s_live, 0);
}

TEST_F(EditorBridgeTest, AConsumingEditorKeepsTheMessageFromAnimationsAndWidgets)
{
    TestWidget* w = Make("w");
    m_hooks.received.clear();
    m_editor->consume.insert(HXE_SET_PROPERTY);
    hxMsgSetProperty set{HXE_SET_PROPERTY, "Text", "x", 0};
    // A result of 1 means the message was consumed. The editor is asked first, then the animation
    // manager, and the widgets come last.
    EXPECT_EQ(Send(&set, HX_SEND_TARGET, "w"), 1);
    EXPECT_EQ(w->m_text, "");
    EXPECT_TRUE(m_hooks.received.empty());

    // The animation manager may consume too; the widgets then do not see it.
    m_editor->consume.clear();
    m_hooks.consume.insert(HXE_SET_PROPERTY);
    EXPECT_EQ(Send(&set, HX_SEND_TARGET, "w"), 1);
    EXPECT_EQ(w->m_text, "");
    EXPECT_EQ(m_hooks.Codes(), std::vector<int32_t>{HXE_SET_PROPERTY});
}

TEST_F(EditorBridgeTest, ScrollsByAFractionOfTheRange)
{
    // The range is the widest layer less the 1024 visible: 2048 - 1024 = 1024. Half of it is 512,
    // and layer 0 moves left by that much.
    m_screen->SetValueByName("Layer0Width", "2048", 0);
    unsigned char scroll[8] = {};
    hxWriteField<int32_t>(scroll, 0, HXE_SCROLL);
    hxWriteField<float>(scroll, HXO_SCROLL_FRACTION, 0.5f);
    Send(scroll);
    EXPECT_FLOAT_EQ(Manager().m_fLayerOffsetX[0], -512.0f);
}

TEST_F(EditorBridgeTest, SavesLoadsRenamesAndUnloadsForTheEditor)
{
    Make("w")->SetValueByName("Text", "saved", 0);
    m_data.Write("screen/ed/notes.txt", "");
    auto save = TextRecord(HXE_SAVE_LAYOUT, "screen\\ed\\layout.xml");
    EXPECT_EQ(Send(save.data()), 0); // the manager's result stays inside
    EXPECT_NE(m_data.Read("screen/ed/layout.xml").find("saved"), std::string::npos);

    auto rename = TextRecord(HXE_RENAME_WIDGET, "w", "renamed");
    m_editor->Reset();
    Send(rename.data());
    EXPECT_NE(Find("renamed"), nullptr);
    EXPECT_EQ(m_editor->Codes().front(), HXE_WIDGET_RENAMED);

    SendCode(HXE_UNLOAD_ALL);
    EXPECT_EQ(Find("renamed"), nullptr);
    EXPECT_EQ(m_app.m_endMessages, 0); // the editor keeps the HUD alone

    // The file was saved before the rename, so loading it brings back "w" and not "renamed".
    auto load = TextRecord(HXE_LOAD_LAYOUT, "screen\\ed\\layout.xml");
    Send(load.data());
    ASSERT_NE(Find("w"), nullptr);
    EXPECT_EQ(Find("w")->m_text, "saved");
}

TEST_F(EditorBridgeTest, WithoutAnEditorAnimationsAndWidgetsStillHearTheMessages)
{
    Start(false); // the editor library is let go
    // The state belonged to the library just let go, so the pointer is dropped with it.
    m_editor = nullptr;
    EXPECT_EQ(Manager().m_pfnEditorCallback, nullptr);
    EXPECT_EQ(Manager().m_hEditorModule, nullptr);
    TestWidget* w = Make("w");
    m_hooks.received.clear();
    hxMsgSetProperty set{HXE_SET_PROPERTY, "Width", "12", 0};
    hxSendEditorMessage(reinterpret_cast<hxEditorMessage*>(&set), HX_SEND_TARGET, "w");
    EXPECT_EQ(w->GetWidth(), 12);
    // The animation manager hears the request before the widget acts on it, and the change the
    // widget then reports comes second.
    EXPECT_EQ(m_hooks.Codes(), (std::vector<int32_t>{HXE_SET_PROPERTY, HXE_PROPERTY_CHANGED}));
    EXPECT_EQ(hxSendEditorMessage(nullptr, HX_SEND_EVERYONE, nullptr), 0);
}

} // namespace
