// Every task text of the game stands whole in the task window: each line, wrapped to the window's width
// at the font's real size, shows every one of its rows inside the window's panel, clear of the line
// before it, and none is cut off at its own height (the second row of a wrapped rule showed only its
// top pixels). The texts are the locations' task texts as the workbook holds them, and what every scene's
// task button shows with its flags all clear, all set and each alone.
#include "scenes/AllScenes.h"
#include "scenes/GameHarness.h"
#include "scenes/ScreenShot.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "files/LocTable.h"
#include "hogame/THintWindow.h"
#include "layout/hxRegisterCallback.h"
#include "layout/hxResourceCache.h"
#include "layout/hxTextLabel.h"
#include "render/DDInterface.h"
#include "render/ImageFont.h"
#include "swraster/RowBands.h"
#include "widgets/WidgetManager.h"

namespace {

struct ListedMembers : TSceneScreen {
    using TSceneScreen::MemberList;
    static MemberList Of(TSceneScreen& scene) { return (scene.*&ListedMembers::Members)(); }
};

struct Rect {
    int left, top, right, bottom;
};

Rect RectOf(hxWidget* w)
{
    const int left = static_cast<int>(w->GetLeft() + w->GetLayerOffsetX());
    const int top = static_cast<int>(w->GetTop() + w->GetLayerOffsetY());
    return {left, top, left + w->GetWidth(), top + w->GetHeight()};
}

class TaskWindowTest : public gametest::GameHarness {
protected:
    // The game's window given a display drawn through the software device, so its pixels can be read.
    void GiveDisplay()
    {
        ASSERT_NO_FATAL_FAILURE(screenshot::GiveDisplay(*app));
    }

    // The whole screen drawn afresh and read back, a pixel a word.
    std::vector<uint32_t> Drawn(int& width)
    {
        for (Vyrn::Widget* child : app->m_pWidgetManager->m_lstChildren)
            child->m_bDirty = true;
        app->m_pWidgetManager->DrawScreen();
        Vyrn::DrawHeldRows();
        std::vector<uint32_t> pixels;
        plat::DirectDrawSurface* surface = app->m_pDDInterface->m_pDrawSurface;
        plat::DDSURFACEDESC desc;
        desc.dwSize = plat::kDDSurfaceDescSize;
        if (!surface || surface->Lock(nullptr, &desc, plat::DDLOCK_WAIT | plat::DDLOCK_READONLY, nullptr) != plat::DD_OK) {
            ADD_FAILURE() << "the draw surface cannot be read";
            return pixels;
        }
        width = static_cast<int>(desc.dwWidth);
        const int bytes = static_cast<int>(desc.ddpfPixelFormat.dwRGBBitCount / 8);
        pixels.resize(static_cast<size_t>(width) * desc.dwHeight);
        for (size_t y = 0; y < desc.dwHeight; ++y)
            for (int x = 0; x < width; ++x) {
                uint32_t v = 0;
                std::memcpy(&v,
                            static_cast<const uint8_t*>(desc.lpSurface) + static_cast<ptrdiff_t>(y) * desc.lPitch +
                                x * bytes,
                            static_cast<size_t>(bytes));
                pixels[y * static_cast<size_t>(width) + static_cast<size_t>(x)] = v;
            }
        surface->Unlock(nullptr);
        return pixels;
    }

    // The window as it stands: every shown line fits, row by row. With `pixels`, every row of every line
    // is also seen drawn on the screen: the picture with the line differs from the one without it in
    // that row's band, and nowhere outside the panel.
    void ExpectEveryLineWhole(bool pixels)
    {
        hxWidget* back = gLayoutManager->FindWidget("TaskMenu_back");
        ASSERT_NE(back, nullptr);
        const Rect panel = RectOf(back);
        int previousBottom = panel.top;
        for (int n = 1; n <= 5; ++n) {
            const std::string name = "TaskMenu_text" + std::to_string(n);
            auto* label = dynamic_cast<hxTextLabel*>(gLayoutManager->FindWidget(name));
            ASSERT_NE(label, nullptr) << name;
            if (!Visible(name))
                continue;
            SCOPED_TRACE(name + " \"" + label->m_strText + "\"");
            Vyrn::ImageFont* font = gResourceCache->GetFont(label->m_strFontName);
            ASSERT_NE(font, nullptr) << label->m_strFontName;
            font->SetScale(1.0);
            font->Prepare();
            const int rowHeight = font->GetHeight();
            const int rows = label->CountLines();
            const Rect r = RectOf(label);
            EXPECT_LE(rows * rowHeight, label->GetHeight()) << rows << " rows cut at the label's height";
            EXPECT_GE(r.top, previousBottom) << "over the line before it";
            EXPECT_GE(r.left, panel.left);
            EXPECT_LE(r.right, panel.right);
            EXPECT_LE(r.top + rows * rowHeight, panel.bottom) << "below the window";
            previousBottom = r.top + rows * rowHeight;
            if (!pixels)
                continue;
            int width = 0;
            const std::vector<uint32_t> with = Drawn(width);
            label->SetValueByName("Visible", "0", 0);
            const std::vector<uint32_t> without = Drawn(width);
            label->SetValueByName("Visible", "1", 0);
            ASSERT_EQ(with.size(), without.size());
            std::vector<int> rowPixels(static_cast<size_t>(rows), 0);
            int outside = 0;
            for (size_t i = 0; i < with.size(); ++i) {
                if (with[i] == without[i])
                    continue;
                const int x = static_cast<int>(i % static_cast<size_t>(width));
                const int y = static_cast<int>(i / static_cast<size_t>(width));
                if (x < panel.left || x >= panel.right || y < panel.top || y >= panel.bottom)
                    ++outside;
                // The lower half of a row's band holds the letters' bodies, which a label cut at its
                // height loses first.
                const int row = (y - r.top) / rowHeight;
                if (y >= r.top && row < rows && (y - r.top) % rowHeight >= rowHeight / 2)
                    ++rowPixels[static_cast<size_t>(row)];
            }
            EXPECT_EQ(outside, 0) << "drawn outside the window";
            for (int row = 0; row < rows; ++row)
                EXPECT_GT(rowPixels[static_cast<size_t>(row)], 0) << "row " << row + 1 << " of " << rows << " not drawn";
        }
    }

    // The lines the window shows now.
    std::vector<std::string> Shown()
    {
        std::vector<std::string> lines;
        for (int n = 1; n <= 5; ++n)
            if (Visible("TaskMenu_text" + std::to_string(n)))
                lines.push_back(Prop("TaskMenu_text" + std::to_string(n), "Text"));
        return lines;
    }

    void Close() { hxRegisterCallback::Run("OnTaskCloseClick", nullptr); }
};

// Every task text of the locations, as the workbook holds it, alone in the window and as the fifth line
// under four one-row lines, where the window has the least room left.
TEST_F(TaskWindowTest, EveryLocationTaskTextStandsWholeInTheWindow)
{
    StartSilent();
    ASSERT_NO_FATAL_FAILURE(GiveDisplay());
    THintWindow* window = GameHintWindow();
    ASSERT_NE(window, nullptr);
    for (const char* group : {"task_loc1", "task_loc2", "task_loc3", "task_loc4"}) {
        SCOPED_TRACE(group);
        std::vector<std::string> texts;
        for (const LocRow* row : gLocTable.Rows())
            if (row->Group() == group)
                texts.emplace_back(gLocTable.Get(group, row->Source().c_str()));
        ASSERT_FALSE(texts.empty()) << "the workbook holds no task texts of " << group;
        const std::string oneRow = gLocTable.Get("task_loc1", "I need to find Quorvane for Brannoch.");
        for (const std::string& text : texts) {
            for (const std::vector<std::string>& lines :
                 {std::vector<std::string>{text}, std::vector<std::string>{oneRow, oneRow, oneRow, oneRow, text}}) {
                window->ShowTaskWindow(lines, true);
                ASSERT_EQ(Shown(), lines);
                ASSERT_NO_FATAL_FAILURE(ExpectEveryLineWhole(true));
                Close();
            }
        }
    }
}

// What every scene's own task button shows, with the scene's flags all clear, all set and each set alone
// (1_10's stela rules, 3_3's pipes and instruction, the puzzles' rules among them).
TEST_F(TaskWindowTest, EverySceneTaskStandsWholeInTheWindow)
{
    StartSilent();
    ASSERT_NO_FATAL_FAILURE(GiveDisplay());
    std::set<std::vector<std::string>> drawn;
    for (const gametest::SceneCase& c : gametest::AllScenes()) {
        SCOPED_TRACE(c.name);
        auto* scene = dynamic_cast<TSceneScreen*>(app->GetScene(c.state));
        ASSERT_NE(scene, nullptr);
        std::vector<bool*> flags;
        for (const auto& member : ListedMembers::Of(*scene))
            if (auto* flag = std::get_if<bool*>(&member.value))
                flags.push_back(*flag);
        std::vector<bool> kept;
        for (bool* flag : flags)
            kept.push_back(*flag);
        // -2: all clear, -1: all set, i: flag i alone set.
        for (int alone = -2; alone < static_cast<int>(flags.size()); ++alone) {
            for (size_t i = 0; i < flags.size(); ++i)
                *flags[i] = alone == -1 || static_cast<int>(i) == alone;
            scene->ShowTask();
            if (GameHintWindow() && GameHintWindow()->IsTaskShown()) {
                const std::vector<std::string> lines = Shown();
                const bool fresh = drawn.insert(lines).second;
                ASSERT_NO_FATAL_FAILURE(ExpectEveryLineWhole(fresh));
            }
            Close();
        }
        for (size_t i = 0; i < flags.size(); ++i)
            *flags[i] = kept[i];
    }
    EXPECT_GT(drawn.size(), 10u) << "the scenes' task buttons showed hardly anything";
}

} // namespace
