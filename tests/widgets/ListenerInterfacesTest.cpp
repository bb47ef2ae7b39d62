#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "widgets/ButtonListener.h"
#include "widgets/CheckboxListener.h"
#include "widgets/DialogListener.h"
#include "widgets/EditListener.h"
#include "widgets/ScrollListener.h"
#include "widgets/SliderListener.h"

namespace {

struct PressOnlyOwner : Vyrn::ButtonListener {
    std::vector<int> pressed;
    void OnButtonPress(int id) override { pressed.push_back(id); }
};

TEST(ButtonListener, APressWithAnyClickCountReachesAnOwnerThatOnlyHandlesPresses)
{
    PressOnlyOwner owner;
    Vyrn::ButtonListener& asListener = owner;
    asListener.OnButtonPressCount(7, 1);
    asListener.OnButtonPressCount(8, 2);
    asListener.OnButtonPressCount(9, -1);
    EXPECT_EQ(owner.pressed, (std::vector<int>{7, 8, 9}));
    // The rest does nothing by default.
    asListener.OnButtonRelease(7);
    asListener.OnButtonDownTick(7);
    asListener.OnButtonMouseEnter(7);
    asListener.OnButtonMouseLeave(7);
    asListener.OnButtonMouseMove(7, 1, 2);
    EXPECT_EQ(owner.pressed.size(), 3u);
}

TEST(EditListener, AnOwnerThatOverridesNothingLetsEverythingThrough)
{
    Vyrn::EditListener plain;
    EXPECT_TRUE(plain.AllowEditKey(1, 13));
    EXPECT_TRUE(plain.AllowEditChar(1, 'q'));
    EXPECT_TRUE(plain.AllowEditChar(1, '\0'));
    EXPECT_TRUE(plain.AllowEditText(1, "new name"));
    plain.OnEditText(1, "done");
}

struct DigitsOnly : Vyrn::EditListener {
    std::string entered;
    bool AllowEditChar(int, char c) override { return c >= '0' && c <= '9'; }
    void OnEditText(int, const std::string& text) override { entered = text; }
};

TEST(EditListener, AnOwnerCanRefuseCharacters)
{
    DigitsOnly owner;
    Vyrn::EditListener& asListener = owner;
    EXPECT_TRUE(asListener.AllowEditChar(3, '5'));
    EXPECT_FALSE(asListener.AllowEditChar(3, 'a'));
    EXPECT_TRUE(asListener.AllowEditKey(3, 8));
    asListener.OnEditText(3, "42");
    EXPECT_EQ(owner.entered, "42");
}

TEST(Listeners, TheOtherDefaultsAcceptEveryCall)
{
    Vyrn::DialogListener dialog;
    dialog.OnDialogButtonPress(1, 2);
    dialog.OnDialogButtonRelease(1, 2);
    Vyrn::ScrollListener scroll;
    scroll.OnScrollPosition(1, 0.5);
    Vyrn::SliderListener slider;
    slider.OnSliderValue(1, 1.0);
    Vyrn::CheckboxListener box;
    box.OnCheckboxChanged(1, true);
    SUCCEED();
}

} // namespace
