#pragma once
// What the layout tests share: an application with a widget manager and deferred deletion, a layout
// widget class of the tests' own ("TestWidget", one property of every type, raw data, logging hooks
// that run the named callbacks), an animation manager stand-in that records every message it is
// offered, and a fixture that starts the layer fresh and resets every global it touches.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "files/DataTree.h"
#include "layout/LayoutAppServices.h"
#include "layout/hxLayerHooks.h"
#include "layout/hxLayoutManager.h"
#include "layout/hxRegisterCallback.h"
#include "layout/hxScreen.h"
#include "layout/hxWidgetEx.h"
#include "platform/Clock.h"
#include "platform/DebugOutput.h"
#include "widgets/Widget.h"
#include "widgets/WidgetManager.h"

namespace layouttest {

// Serves as the application for the layer. Sizes are plain fields, and two notifications are just
// counted so that tests can check them.
class TestLayoutApp : public Vyrn::LayoutAppServices {
public:
    explicit TestLayoutApp(int width = 1024, int height = 768) : m_width(width), m_height(height)
    {
        m_manager.m_iWidth = width;
        m_manager.m_iHeight = height;
    }
    // The destructor body runs before the members are destroyed, so the remaining widgets are
    // deleted while m_manager still exists.
    ~TestLayoutApp() override { Flush(); }

    Vyrn::WidgetManager* GetWidgetManager() override { return &m_manager; }
    // Takes over the widget but leaves it alive until Flush, so code that is still using it during
    // the removal can finish.
    void SafeDelete(Vyrn::Widget* widget) override { m_pending.push_back(widget); }
    int32_t GetAppWidth() override { return m_width; }
    int32_t GetAppHeight() override { return m_height; }
    // Fixed at 1024 whatever width the application was given, so a test with another width sees
    // the two differ.
    int32_t GetAppPlayWidth() override { return 1024; }
    // The address of a member serves as a handle that is not null.
    void* GetMainWindowHandle() override { return &m_window; }
    void HintManagerEndMessage() override { ++m_endMessages; }
    void InventoryClearLists() override { ++m_clearLists; }

    // The end of the pass: what removal handed over is deleted now.
    void Flush()
    {
        // Deleting a widget may hand over more widgets. Swapping the list out first keeps the
        // inner loop valid while m_pending grows, and the outer loop repeats until nothing new
        // arrives.
        while (!m_pending.empty()) {
            std::vector<Vyrn::Widget*> pending;
            pending.swap(m_pending);
            for (Vyrn::Widget* w : pending)
                delete w;
        }
    }

    Vyrn::WidgetManager m_manager{nullptr};
    std::vector<Vyrn::Widget*> m_pending;
    int m_width;
    int m_height;
    int m_window = 0;
    int m_endMessages = 0;
    int m_clearLists = 0;
};

// Properties: one of every type besides the shared ones.
class TestWidget : public hxWidgetEx<Vyrn::Widget> {
public:
    // These are positions in Table, following the seven shared properties at 0 to 6. A new row in
    // the table must keep the two in step, or values would go to the wrong field.
    enum { kText = 7, kColor = 8, kScale = 9, kOnClick = 10, kOnUp = 11 };

    explicit TestWidget(const hxWidgetCreateInfo* info) : hxWidgetEx<Vyrn::Widget>(info, Table()) { ++s_live; }
    ~TestWidget() override { --s_live; }

    static const hxPropertyDesc* Table()
    {
        // The row with a null name ends the table, so it has to stay last.
        static const hxPropertyDesc table[] = {
            {"Top", HX_PROPERTY_FLOAT},    {"Left", HX_PROPERTY_FLOAT},  {"Width", HX_PROPERTY_INT},
            {"Height", HX_PROPERTY_INT},   {"zOrder", HX_PROPERTY_INT},  {"Visible", HX_PROPERTY_INT},
            {"Layer", HX_PROPERTY_INT},    {"Text", HX_PROPERTY_TEXT},   {"Color", HX_PROPERTY_COLOR},
            {"Scale", HX_PROPERTY_FLOAT},  {"OnClickCallback", HX_PROPERTY_TEXT},
            {"OnMouseUpCallback", HX_PROPERTY_TEXT}, {nullptr, 0},
        };
        return table;
    }

    void GetValue(int index, std::string& out) override
    {
        // Shared properties are answered first. An index that neither part knows leaves the output
        // as the caller passed it.
        if (GetSharedValue(index, out))
            return;
        switch (index) {
        case kText: out = m_text; break;
        case kColor: out = FormatColor(m_color); break;
        case kScale: out = FormatFloat5(m_scale); break;
        case kOnClick: out = m_onClick; break;
        case kOnUp: out = m_onUp; break;
        default: break;
        }
    }
    void SetValue(int index, const std::string& text, int flags) override
    {
        // Stored before the shared properties are tried, so m_lastFlags also reflects changes to
        // those.
        m_lastFlags = flags;
        if (SetSharedValue(index, text, flags))
            return;
        // Each helper receives the old value along with the new text and flags, and what it
        // returns is stored.
        switch (index) {
        case kText: m_text = NotifyStringChange(text, index, m_text, flags); break;
        case kColor: m_color = ParseColorProperty(text, index, m_color, flags); break;
        case kScale: m_scale = ParseFloatProperty(text, index, m_scale, flags); break;
        case kOnClick: m_onClick = NotifyStringChange(text, index, m_onClick, flags); break;
        case kOnUp: m_onUp = NotifyStringChange(text, index, m_onUp, flags); break;
        default: break;
        }
    }

    int GetRawDataCount() override { return static_cast<int>(m_raw.size()); }
    std::string GetRawData(int index) override
    {
        // An index outside the list gives an empty string.
        return index >= 0 && index < GetRawDataCount() ? m_raw[static_cast<size_t>(index)] : std::string();
    }
    void SetRawData(int index, std::string value) override
    {
        // Negative indexes and those above 1000 are ignored, which keeps the list at 1001 entries
        // or fewer.
        if (index < 0 || index > 1000)
            return;
        // Grows the list to reach the index: setting entry 3 of an empty list makes four entries,
        // the first three empty.
        if (static_cast<size_t>(index) >= m_raw.size())
            m_raw.resize(static_cast<size_t>(index) + 1);
        m_raw[static_cast<size_t>(index)] = std::move(value);
    }

    void DrawContent(Vyrn::Graphics* g) override
    {
        (void)g;
        m_log.push_back("content");
    }
    int HandleEditorMessage(hxEditorMessage* message, int sendFlags, const char* target) override
    {
        // Noted before the base class handles the message, so m_codes shows what arrived whatever
        // the result is.
        m_codes.push_back(hxMessageCode(message));
        return hxWidgetEx<Vyrn::Widget>::HandleEditorMessage(message, sendFlags, target);
    }
    void OnClickCallback(int x, int y, int button, int clickCount) override
    {
        m_log.push_back("click " + Args({x, y, button, clickCount}));
        // The click is logged in any case, but a callback is run just when a name has been set.
        if (!m_onClick.empty()) {
            hxCallbackInfo info;
            // Cast to hxWidget first because the sender is kept as an untyped pointer: a receiver
            // must cast back to the same type, and the address of a base part can differ from that
            // of the whole object.
            info.sender = static_cast<hxWidget*>(this);
            info.x = x;
            info.y = y;
            hxRegisterCallback::Run(m_onClick, &info);
        }
    }
    void OnMouseUpCallback(int x, int y, int button, int clickCount) override
    {
        m_log.push_back("up " + Args({x, y, button, clickCount}));
    }
    void OnMouseEnterCallback() override { m_log.push_back("enter"); }
    void OnMouseLeaveCallback() override { m_log.push_back("leave"); }
    void OnMouseDragCallback(int x, int y) override { m_log.push_back("drag " + Args({x, y})); }
    void OnMouseMoveCallback(int x, int y) override { m_log.push_back("move " + Args({x, y})); }

    // Joins the numbers with single spaces, so a click at 5, 6 with button 1 and count 2 is logged
    // as "click 5 6 1 2".
    static std::string Args(std::initializer_list<int> values)
    {
        std::string out;
        for (int v : values)
            out += (out.empty() ? "" : " ") + std::to_string(v);
        return out;
    }

    std::string m_text;
    Vyrn::Color m_color{0, 0, 0, 255};
    float m_scale = 1.0f;
    std::string m_onClick;
    std::string m_onUp;
    std::vector<std::string> m_raw;
    std::vector<std::string> m_log;
    std::vector<int32_t> m_codes; // editor messages that reached the widget
    int m_lastFlags = -1;         // of the last SetValue
    // Counts live widgets across the whole program; the fixture checks after each test that it is
    // back at 0.
    static inline int s_live = 0;
};

inline hxWidget* CreateTestWidget(const hxWidgetCreateInfo* info) { return new TestWidget(info); }

// The animation manager's place in the message route, recording what reaches it.
class RecordingAnimationHooks : public hxAnimationHooks {
public:
    // Holds copies of the message's texts and numbers, so a test can read them after the delivery
    // has ended. Their order depends on the code.
    struct Message {
        int32_t code;
        std::vector<std::string> texts;
        std::vector<int32_t> values;
    };
    int32_t HandleEditorMessage(hxEditorMessage* message) override
    {
        // A code without a branch below is still recorded, but with empty lists.
        Message m{hxMessageCode(message), {}, {}};
        if (m.code == HXE_PROPERTY_CHANGED) {
            const auto* p = reinterpret_cast<const hxMsgPropertyChanged*>(message);
            m.texts = {p->widgetName, p->propertyName, p->oldValue, p->newValue};
            m.values = {p->propertyType, static_cast<int32_t>(p->flags)};
        } else if (m.code == HXE_SELECTED || m.code == HXE_UNSELECTED || m.code == HXE_CLASS_NAME) {
            m.texts = {reinterpret_cast<const hxMsgName*>(message)->name};
        } else if (m.code == HXE_WIDGET_STATE) {
            const auto* p = reinterpret_cast<const hxMsgWidgetState*>(message);
            // A missing parent is written as "<null>", because a string cannot be built from a
            // null pointer.
            m.texts = {p->widgetName, p->parentName ? p->parentName : "<null>"};
            m.values = {p->selected, p->hidden, p->frozen, p->zOrder};
        } else if (m.code == HXE_PROPERTY) {
            const auto* p = reinterpret_cast<const hxMsgProperty*>(message);
            m.texts = {p->propertyName, p->value};
            m.values = {p->propertyType};
        }
        received.push_back(m);
        // Returning 1 for a code listed in consume stops the message before the widgets; with 0 it
        // goes on. It has been recorded by then in both cases.
        return consume.count(m.code) ? 1 : 0;
    }
    bool ShowPath() override { return showPath; }
    void GetEditWidgetPath(const std::string& widgetName, std::vector<AnimationPathPoint>& out) override
    {
        // For a different widget name the output is left as it was.
        if (widgetName == pathWidget)
            out = path;
    }
    // Nothing is stored in the container; the call is written down as text, such as "w|Left=5 t2
    // f12" for type 2 at frame 12.
    void SetKey(AnimationContainer* container, const std::string& widgetName, const std::string& property,
                const std::string& value, int32_t propertyType, int32_t frame) override
    {
        (void)container;
        keys.push_back(widgetName + "|" + property + "=" + value + " t" + std::to_string(propertyType) + " f" +
                       std::to_string(frame));
    }

    std::vector<int32_t> Codes() const
    {
        std::vector<int32_t> codes;
        for (const Message& m : received)
            codes.push_back(m.code);
        return codes;
    }
    std::vector<Message> OfCode(int32_t code) const
    {
        std::vector<Message> out;
        for (const Message& m : received)
            if (m.code == code)
                out.push_back(m);
        return out;
    }

    std::vector<Message> received;
    std::set<int32_t> consume;
    bool showPath = false;
    std::string pathWidget;
    std::vector<AnimationPathPoint> path;
    std::vector<std::string> keys;
};

// Starts the layer for each test (game mode unless a test restarts it in editor mode) with the root
// "Screen" and the recording stand-in in the animation manager's place, and puts every global back
// afterwards.
class LayoutFixture : public ::testing::Test {
protected:
    explicit LayoutFixture(int width = 1024) : m_app(width, 768) {}

    void SetUp() override
    {
        hxRegisterCallback::Clear();
        Start(false);
    }

    void TearDown() override
    {
        // Order matters: the shutdown hands the widgets over, Flush deletes them, and then the
        // count can be checked. The hooks pointer is cleared because m_hooks goes away with the
        // fixture.
        hxShutdown();
        m_app.Flush();
        gAnimationHooks = nullptr;
        hxRegisterCallback::Clear();
        EXPECT_EQ(TestWidget::s_live, 0);
        // Reset even after a failed check, so that widgets left over in one test do not fail the
        // following ones.
        TestWidget::s_live = 0;
    }

    // (Re)starts the layer with the classes "Screen", "TestWidget" and "Particle Source" (the test class
    // again) and the root "Screen".
    void Start(bool editorMode)
    {
        // Also makes a restart within a test possible. Widgets of the earlier layer are deleted
        // here, so pointers to them must not be used afterwards.
        hxShutdown();
        m_app.Flush();
        gWidgetClassRegistry.Register("TestWidget", &CreateTestWidget);
        gWidgetClassRegistry.Register(HX_PARTICLE_CLASS, &CreateTestWidget);
        hxInitialize(&m_app, editorMode);
        if (!m_realAnimations)
            gAnimationHooks = &m_hooks;
        m_screen = static_cast<hxScreen*>(gLayoutManager->CreateWidget(HX_SCREEN_CLASS, HX_SCREEN_NAME, nullptr));
        // Drops the messages that creating the root caused, so tests see just their own.
        m_hooks.received.clear();
    }

    hxLayoutManager& Manager() { return *gLayoutManager; }
    // Gives null both when no widget has the name and when the widget is of another class, such as
    // the root screen.
    TestWidget* Find(const std::string& name) { return dynamic_cast<TestWidget*>(gLayoutManager->FindWidget(name)); }
    TestWidget* Make(const std::string& name, hxWidget* parent = nullptr)
    {
        return dynamic_cast<TestWidget*>(gLayoutManager->CreateWidget("TestWidget", name, parent));
    }
    std::string Value(hxWidget* w, const std::string& property)
    {
        // The starting text stays in place if the lookup writes nothing, which tells an unknown
        // property from one whose value is empty.
        std::string out = "<untouched>";
        w->GetValueByName(property, out);
        return out;
    }

    plat::TestClock m_clock;
    TestLayoutApp m_app;
    RecordingAnimationHooks m_hooks;
    hxScreen* m_screen = nullptr;
    // Keep the real animation manager in the message route instead of the recording stand-in.
    bool m_realAnimations = false;
};

} // namespace layouttest
