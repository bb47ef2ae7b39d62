/*
 * Checks what an owner gets from the listener interfaces when it overrides little or nothing.
 * Small owners are called through a reference to the interface, so virtual dispatch picks the
 * override or the default. The last test gives default listeners to real widgets and checks that
 * the widgets still update their own state.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "tests/widgets/WidgetTestSupport.h"
#include "widgets/ButtonListener.h"
#include "widgets/Checkbox.h"
#include "widgets/Dialog.h"
#include "widgets/CheckboxListener.h"
#include "widgets/DialogListener.h"
#include "widgets/EditListener.h"
#include "widgets/ScrollListener.h"
#include "widgets/ScrollbarWidget.h"
#include "widgets/Slider.h"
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
    // The owner overrides just the one-argument press, so the default of the counted form has to
    // forward to it. The count is dropped on the way and even -1 gets through, which leaves 7, 8,
    // 9 in call order.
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
    // Keys and characters have separate filters: refusing 'a' above has no effect on key 8, which
    // goes to the accepting default.
    EXPECT_TRUE(asListener.AllowEditKey(3, 8));
    asListener.OnEditText(3, "42");
    EXPECT_EQ(owner.entered, "42");
}

TEST(Listeners, WidgetsWhoseOwnersKeepTheDefaultsDoTheirOwnPartUnchanged)
{
    // The defaults take every call and change nothing: the widgets behave as without an owner.
    Vyrn::CheckboxListener plainBox;
    Vyrn::Checkbox box(&plainBox);
    box.OnMouseButtonDown(1, 1, 0, 1);
    EXPECT_TRUE(box.m_bTicked);
    box.OnMouseButtonDown(1, 1, 0, 1);
    EXPECT_FALSE(box.m_bTicked);

    Vyrn::ScrollListener plainScroll;
    Vyrn::ScrollbarWidget bar(4, &plainScroll);
    bar.SetMaxValue(10.0);
    bar.SetPageSize(4.0);
    // The largest value is the maximum less one page, 10 - 4 = 6, so asking for 8 gives 6.
    bar.SetValue(8.0);
    EXPECT_EQ(bar.GetValue(), 6.0);

    Vyrn::SliderListener plainSlider;
    Vyrn::Slider slider(&plainSlider);
    widgettest::BlitRecorder thumb(10, 10);
    slider.m_pImgThumb = &thumb;
    slider.Resize(0, 0, 100, 10);
    // The press misses the 10-pixel thumb at the start, so the value becomes position over length,
    // 50 / 100 = 0.5.
    slider.OnMouseDown(50, 5, 1);
    slider.OnMouseRelease(50, 5);
    EXPECT_EQ(slider.m_dValue, 0.5);

    Vyrn::DialogListener plainDialog;
    Vyrn::Dialog dialog(3, false, "Title", "Body", "", Vyrn::DIALOG_BUTTONS_YES_NO);
    dialog.m_pNotify = &plainDialog;
    dialog.OnButtonPress(Vyrn::DIALOG_FIRST_BUTTON_ID);
    dialog.OnButtonRelease(Vyrn::DIALOG_FIRST_BUTTON_ID);
    EXPECT_EQ(dialog.m_iResultId, Vyrn::DIALOG_FIRST_BUTTON_ID);
}

} // namespace
