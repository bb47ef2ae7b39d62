/*
 * Turns calls that leave no visible trace into values a test can compare. Each LogWidget appends
 * "name:event" lines to a log it shares with the others, so one log shows the order of events
 * across a whole tree, and EventsOf picks one widget's lines out again. Optional callbacks on
 * LogWidget run after the line is written and let a test act from inside an event. FakeApp keeps
 * its own lists of cursor changes and hook calls. The recorders and FixedFont take the place of a
 * real image and font, and store positions, sizes and colours instead of drawing.
 */
#pragma once
// Widgets that write what happens to them into a shared log, a fake application and a drawing
// destination that records blits, for the widget tree and manager tests.
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "render/Font.h"
#include "render/Graphics.h"
#include "render/Image.h"
#include "widgets/Widget.h"
#include "widgets/WidgetAppServices.h"
#include "widgets/WidgetManager.h"

namespace widgettest {

using Log = std::vector<std::string>;

class LogWidget : public Vyrn::Widget {
public:
    // Position and size are written straight into the fields, before the widget has a parent,
    // without the redraw marking that Move and Resize do.
    LogWidget(std::string name, Log* log, float x = 0, float y = 0, int w = 0, int h = 0, int z = 0)
        : m_name(std::move(name)), m_log(log)
    {
        m_fX = x;
        m_fY = y;
        m_iWidth = w;
        m_iHeight = h;
        m_iZOrder = z;
    }

    void Add(const std::string& s) { m_log->push_back(m_name + ":" + s); }

    void Update() override
    {
        // The base class runs first, so m_onUpdate finds the widget after its own update. Whatever
        // that callback causes is logged behind the "update" line.
        Vyrn::Widget::Update();
        Add("update");
        if (m_onUpdate)
            m_onUpdate();
    }
    void UpdateFraction(float fraction) override
    {
        // A stream prints 0.25 as "0.25", where std::to_string would give "0.250000".
        std::ostringstream s;
        s << "fraction " << fraction;
        Add(s.str());
    }
    // Logs the translation and clip the widget was handed, as in "draw @0,0 clip 0,0,10,10",
    // before m_onDraw can change them. An overlay queued from that callback is queued during the
    // pass, as it has to be to get drawn.
    void Draw(Vyrn::Graphics* g) override
    {
        std::ostringstream s;
        s << "draw @" << g->m_transX << "," << g->m_transY << " clip " << g->m_clipRect.m_x << "," << g->m_clipRect.m_y
          << "," << g->m_clipRect.m_width << "," << g->m_clipRect.m_height;
        // Off by default, because tests compare whole lines and the extra text would break them.
        if (m_logDrawFlags)
            s << " fast " << g->m_fastStretch << " colour " << g->m_color.m_red;
        Add(s.str());
        if (m_onDraw)
            m_onDraw(g);
    }
    void DrawOverlayAtPriority(Vyrn::Graphics* g, int priority) override
    {
        std::ostringstream s;
        s << "overlay " << priority << " @" << g->m_transX << "," << g->m_transY;
        Add(s.str());
    }
    void OnMouseEnter() override { Add("enter"); }
    void OnMouseLeave() override { Add("leave"); }
    void OnMouseMove(int x, int y) override { Add("move " + P(x, y)); }
    void OnMouseDrag(int x, int y) override { Add("drag " + P(x, y)); }
    // Receives the button and count already decoded by the widget's OnMouseDown, which turns -1
    // into button 1 with count 1.
    void OnMouseButtonDown(int x, int y, int button, int count) override
    {
        Add("down " + P(x, y) + " b" + std::to_string(button) + " n" + std::to_string(count));
        if (m_onDown)
            m_onDown();
    }
    void OnMouseButtonUp(int x, int y, int button, int count) override
    {
        Add("up " + P(x, y) + " b" + std::to_string(button) + " n" + std::to_string(count));
        if (m_onUp)
            m_onUp();
    }
    void OnMouseWheel(int delta) override { Add("wheel " + std::to_string(delta)); }
    void OnKeyDown(int key) override
    {
        // Logged before the base handler runs, because that handler moves the focus on Tab:
        // "keydown" then stands ahead of the "blur" and "focus" lines it causes.
        Add("keydown " + std::to_string(key));
        Vyrn::Widget::OnKeyDown(key);
    }
    void OnKeyUp(int key) override { Add("keyup " + std::to_string(key)); }
    void OnKeyChar(char c) override { Add("char " + std::to_string(static_cast<int>(c))); }
    void OnFocusGained() override
    {
        Vyrn::Widget::OnFocusGained();
        Add("focus");
    }
    void OnFocusLost() override
    {
        Vyrn::Widget::OnFocusLost();
        Add("blur");
    }
    // Without a predicate every point is accepted, so only tests about irregular shapes need to
    // set one.
    bool AcceptsMouseAt(int x, int y) override { return m_acceptsMouse ? m_acceptsMouse(x, y) : true; }
    std::string GetName() override { return m_name; }

    // Static so that FakeApp and FixedFont can write points in the same "x,y" form.
    static std::string P(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

    std::string m_name;
    // Not owned. The log has to outlive the widget and whatever still sends it events.
    Log* m_log;
    bool m_logDrawFlags = false;
    std::function<void()> m_onUpdate;
    std::function<void(Vyrn::Graphics*)> m_onDraw;
    std::function<void()> m_onDown;
    std::function<void()> m_onUp;
    std::function<bool(int, int)> m_acceptsMouse;
};

class FakeApp : public Vyrn::WidgetAppServices {
public:
    // Stores the cursor kind in force at the moment of the call, so applying the same kind twice
    // gives two entries.
    void ApplyCursor() override { m_appliedKinds.push_back(m_iCursorKind); }
    bool OnMouseDownHook(int x, int y, int button, int count) override
    {
        m_hookCalls.push_back("down " + LogWidget::P(x, y) + " b" + std::to_string(button) + " n" +
                             std::to_string(count));
        // A test sets the answer beforehand. The call is recorded whichever way it goes.
        return m_consumeDown;
    }
    bool OnMouseUpHook(int x, int y, int button, int count) override
    {
        m_hookCalls.push_back("up " + LogWidget::P(x, y) + " b" + std::to_string(button) + " n" +
                             std::to_string(count));
        return m_consumeUp;
    }
    void OnMouseMoveHook(int x, int y) override { m_hookCalls.push_back("move " + LogWidget::P(x, y)); }

    bool m_consumeDown = false;
    bool m_consumeUp = false;
    std::vector<int> m_appliedKinds;
    std::vector<std::string> m_hookCalls;
};

// A destination that records the blits it receives.
class BlitRecorder : public Vyrn::Image {
public:
    struct Blit {
        int x, y;
        Vyrn::Rect src;
    };
    // Sets only the size and creates no pixels, which is enough because Blt is overridden to
    // record.
    BlitRecorder(int w, int h)
    {
        m_width = w;
        m_height = h;
    }
    void Blt(Vyrn::Image* source, int32_t x, int32_t y, const Vyrn::Rect& srcRect, const Vyrn::Color& color,
             Vyrn::DrawMode drawMode) override
    {
        (void)source;
        (void)color;
        (void)drawMode;
        m_blits.push_back({x, y, srcRect});
    }
    std::vector<Blit> m_blits;
};

// Every character 8 pixels wide; ascent 10, height 14.
class FixedFont : public Vyrn::Font {
public:
    FixedFont()
    {
        m_ascent = 10;
        m_height = 14;
    }
    // Counts bytes, colour codes included: "^FF0000^ab" would measure 80 here, so codes have to be
    // removed before the text gets this far.
    int32_t StringWidth(const std::string& text) override { return static_cast<int32_t>(text.size()) * 8; }
    void DrawString(Vyrn::Graphics* g, int32_t x, int32_t y, const std::string& text, const Vyrn::Color& color,
                    const Vyrn::Rect& clip) override
    {
        (void)g;
        (void)clip;
        // Of the colour only red is kept, as in "abcd @34,50 r0", so a test tells colours apart by
        // giving them different reds.
        m_drawn.push_back(text + " @" + LogWidget::P(x, y) + " r" + std::to_string(color.m_red));
    }
    // The caller owns the copy. It starts with the strings drawn so far, and later drawing goes
    // into its own list, not the original's.
    Vyrn::Font* Duplicate() const override { return new FixedFont(*this); }
    std::vector<std::string> m_drawn;
};

// Sizes a layout may hand a widget. Drawing at any of them must neither overflow nor do work for
// what the clip cannot show.
inline constexpr int kExtremeSizes[] = {INT32_MIN, INT32_MIN + 1, -7, 0, 1, INT32_MAX - 1, INT32_MAX};

// A fill covers no pixel outside the target (an empty one covers none at all).
inline bool InsideTarget(const Vyrn::Rect& fill, const Vyrn::Rect& target)
{
    // Emptiness is tested first because an empty fill may lie anywhere. Otherwise clipping must
    // change nothing: in a target of 0,0,20,20 a fill of 15,0,10,10 is cut to 15,0,5,10 and fails.
    return fill.m_width <= 0 || fill.m_height <= 0 || Vyrn::Rect::Intersection(fill, target) == fill;
}

// The events of one widget, without its name prefix.
inline std::vector<std::string> EventsOf(const Log& log, const std::string& name)
{
    std::vector<std::string> out;
    // The colon keeps "a" from also matching the lines of "a1".
    const std::string prefix = name + ":";
    for (const std::string& line : log)
        if (line.rfind(prefix, 0) == 0)
            out.push_back(line.substr(prefix.size()));
    return out;
}

// A destination that also records fills and lines (after the context's clipping), with their colour.
class ShapeRecorder : public BlitRecorder {
public:
    struct Shape {
        std::string kind; // "fill" or "line"
        Vyrn::Rect rect;  // a line keeps its end points in x, y, width, height
        Vyrn::Color color;
    };
    using BlitRecorder::BlitRecorder;
    void FillRect(const Vyrn::Rect& rect, const Vyrn::Color& color, Vyrn::DrawMode drawMode) override
    {
        (void)drawMode;
        m_shapes.push_back({"fill", rect, color});
    }
    void DrawLine(double x1, double y1, double x2, double y2, const Vyrn::Color& color,
                  Vyrn::DrawMode drawMode) override
    {
        (void)drawMode;
        // The end point goes in as it is, not as a distance: a line from 1,2 to 5,2 is stored as
        // 1,2,5,2. The casts drop fractions, so 3.7 becomes 3.
        m_shapes.push_back({"line",
                           Vyrn::Rect(static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2),
                                      static_cast<int>(y2)),
                           color});
    }
    std::vector<Shape> m_shapes;
};

} // namespace widgettest
