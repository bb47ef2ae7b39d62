// The differences picture solved from the screen alone: the screen read back as the game draws it, its
// two pictures compared, and each patch where they differ clicked; every difference of the scene is
// found so, and nothing else is seen as one.
#include "DifferencesHarness.h"
#include "scenes/DifferencesByEye.h"
#include "scenes/ScreenShot.h"

using namespace scenetest;

namespace {

class DifferencesSeenTest : public DifferencesHarness {
protected:
    void SetUp() override
    {
        DifferencesHarness::SetUp();
        EnterDifferences();
        ASSERT_NO_FATAL_FAILURE(screenshot::GiveDisplay(*app));
        MoveTo(5, 5);
        RunMs(300);
    }
    std::vector<differences::Spot> Seen(const char* shot)
    {
        const auto [left, right] = differences::PicturesSideBySide(kDifferencesLayout);
        EXPECT_GT(left.w, 0) << "no two pictures side by side";
        return differences::DifferencesSeen(screenshot::Shot(*app, shot), left, right);
    }
    // The widgets the scene counts as differences, not found yet.
    std::vector<hxWidget*> DifferencesLeft()
    {
        std::vector<hxWidget*> left;
        const std::string difference = Line(5).substr(0, Line(5).find('('));
        for (const HiddenObject& o : Scene()->m_HiddenObjects)
            for (int i = 0; i < o.count; ++i)
                if (o.Widget[i] && o.displayName == difference && !o.bFound[i])
                    left.push_back(o.Widget[i]);
        return left;
    }
    static bool Inside(const differences::Spot& s, hxWidget* w)
    {
        const int x = static_cast<int>(w->GetLeft()), y = static_cast<int>(w->GetTop());
        return s.x >= x && s.y >= y && s.x < x + w->GetWidth() && s.y < y + w->GetHeight();
    }
};

// Each difference the scene counts lies under exactly one patch the reader sees, and each patch seen
// lies on a difference: nothing of the pictures but the differences sets them apart.
TEST_F(DifferencesSeenTest, TheReaderSeesEveryDifferenceAndNothingElse)
{
    const std::vector<hxWidget*> left = DifferencesLeft();
    ASSERT_EQ(left.size(), 12u);
    const std::vector<differences::Spot> spots = Seen("differences");
    for (hxWidget* w : left)
        EXPECT_EQ(std::count_if(spots.begin(), spots.end(), [&](const differences::Spot& s) { return Inside(s, w); }), 1)
            << w->GetName();
    for (const differences::Spot& s : spots)
        EXPECT_TRUE(std::any_of(left.begin(), left.end(), [&](hxWidget* w) { return Inside(s, w); }))
            << "a difference seen at " << s.x << "," << s.y << " where the scene has none";
    EXPECT_EQ(spots.size(), left.size());
}

// Clicked where the reader sees them, one after the other with the screen read again after each find,
// the differences are all found and the machete comes.
TEST_F(DifferencesSeenTest, ClickedWhereTheyAreSeenTheDifferencesAreAllFound)
{
    int found = 0;
    for (int clicks = 0; clicks < 20 && !app->m_FoundWindow.IsShown(); ++clicks) {
        const std::vector<differences::Spot> spots = Seen("differences_left");
        if (spots.empty())
            break;
        const int before = FoundDifferences();
        ClickAt(spots.front().x, spots.front().y);
        ASSERT_TRUE(RunUntil([&] { return !Scene()->IsFlyOutRunning(); }, 5000));
        RunMs(300);
        // The last find ends the search: the found window comes and the list is done with.
        const bool hit = app->m_FoundWindow.IsShown() || FoundDifferences() == before + 1;
        EXPECT_TRUE(hit) << "a click at " << spots.front().x << "," << spots.front().y << " found nothing";
        found += hit ? 1 : 0;
        MoveTo(5, 5);
        RunMs(100);
    }
    EXPECT_EQ(found, 12);
    ASSERT_TRUE(RunUntil([&] { return app->m_FoundWindow.IsShown(); }, 3000));
    EXPECT_TRUE(app->m_Inventory.HasItem("inventory_machete_dull"));
}

} // namespace
