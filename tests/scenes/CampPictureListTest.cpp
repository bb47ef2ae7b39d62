// The camp's picture search as a player meets it: the list's pictures fade in one after another as the
// search starts, and a player who quits halfway and plays on finds the pictures of what is left
// showing, the ones found gone.
#include "scenes/GameHarness.h"

#include <string>
#include <vector>

using namespace gametest;

namespace {

class CampPictureListTest : public GameHarness {
protected:
    // The list's pictures shown, and those of them not yet opaque.
    void Shown(std::vector<std::string>& shown, std::vector<std::string>& faint)
    {
        shown.clear();
        faint.clear();
        for (const auto& [name, item] : app->m_HOListPic.m_Items)
            if (Visible(item.widgetName)) {
                shown.push_back(item.widgetName);
                if (Prop(item.widgetName, "Color") != "0xffffffff")
                    faint.push_back(item.widgetName + "=" + Prop(item.widgetName, "Color"));
            }
    }
};

TEST_F(CampPictureListTest, ThePicturesFadeInAndComeBackWhenTheGameIsPlayedOn)
{
    ASSERT_NO_FATAL_FAILURE(StartAsANewPlayerInTheCamp());
    ASSERT_NO_FATAL_FAILURE(ClickThroughTheCutScene());
    ASSERT_TRUE(ClickShown("Target_Tent"));
    std::vector<std::string> shown, faint;
    // Five frames of 33 ms each, one picture after another.
    RunMs(static_cast<int>(app->m_HOListPic.m_Items.size()) * 5 * 33 + 500);
    Shown(shown, faint);
    ASSERT_EQ(shown.size(), app->m_HOListPic.m_Items.size());
    EXPECT_TRUE(faint.empty()) << faint.front();
    ASSERT_TRUE(ClickShown(CampObjects()[0]));
    RunMs(2000);
    Shown(shown, faint);
    EXPECT_EQ(shown.size(), app->m_HOListPic.m_Items.size() - 1);
    ASSERT_NO_FATAL_FAILURE(SaveAndReload(STATE_SCREEN_1_1));
    RunMs(1000);
    std::vector<std::string> resumed;
    Shown(resumed, faint);
    EXPECT_EQ(resumed, shown);
    EXPECT_TRUE(faint.empty()) << faint.front();
}

} // namespace
