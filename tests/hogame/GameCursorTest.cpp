// The drawn cursor: which picture each kind shows and where, the spinning arrow of a misclick
// penalty, the release of a carried item a few updates after a press, the fly-back of a scene item,
// and the "Cursor" element of the profile.
#include <gtest/gtest.h>

#include <cmath>

#include "CursorItemsSupport.h"
#include "files/XmlTestAccess.h"

using namespace hotest;

namespace {

// The tests change the cursor and then read the result from widget properties through P and W.
// Pictures and positions follow in UpdateFraction, so a check on them needs that call after the
// change.
class GameCursorTest : public ItemsFixture {
protected:
    // The one cursor picture shown, "" when none.
    std::string Shown()
    {
        // Several visible pictures are joined with "+", for example "cursor_arrow+cursor_hand", so
        // a picture left on by mistake fails the comparison instead of hiding behind the first
        // match.
        std::string shown;
        for (const char* name : TGameCursor::kCursorWidgetNames)
            if (P(name, "Visible") == "1")
                shown += shown.empty() ? name : std::string("+") + name;
        return shown;
    }
};

TEST_F(GameCursorTest, EachKindShowsItsPictureAtItsHotSpot)
{
    hxWidget* item = MakeBitmap("inventory_item", 300, 300, 60, 60);
    // Kind 1 appears twice because a carried item turns the arrow into the hand. Kind 14 gives the
    // hand without any item.
    const struct {
        int kind;
        bool item;
        const char* shown;
    } cases[] = {
        {0, false, ""},
        {1, false, "cursor_arrow"},
        {1, true, "cursor_hand"},
        {2, false, "cursor_action"},
        {3, false, "cursor_scroll_left"},
        {4, false, "cursor_scroll_right"},
        {5, false, "cursor_goback"},
        {6, false, "cursor_gofwd"},
        {7, false, "cursor_goleft"},
        {8, false, "cursor_goright"},
        {9, false, "cursor_gofr"},
        {10, false, "cursor_gofl"},
        {11, false, "cursor_gobr"},
        {12, false, "cursor_gobl"},
        {13, false, "cursor_zoom"},
        {14, false, "cursor_hand"},
    };
    MoveMouse(400, 500);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // Attaching null takes the item of the previous row off again, so the hand of the row with
        // an item cannot leak into the rows after it.
        gc->AttachWidget(c.item ? item : nullptr, 0, false);
        gc->SetKind(c.kind);
        gc->UpdateFraction(0);
        EXPECT_EQ(Shown(), c.shown);
        // Kind 0 shows no picture, so there is no widget to look up and no position to check.
        if (*c.shown) {
            hxWidget* w = W(c.shown);
            std::string px, py;
            w->GetValueByName("PointerX", px);
            w->GetValueByName("PointerY", py);
            // The picture is shifted so that its pointer point, not its corner, lies on the mouse:
            // with a PointerX of 10 the left edge would be at 390.
            EXPECT_EQ(static_cast<int>(w->GetLeft()), 400 - std::atoi(px.c_str()));
            EXPECT_EQ(static_cast<int>(w->GetTop()), 500 - std::atoi(py.c_str()));
        }
    }
    gc->AttachWidget(nullptr, 0, false);
    // Kinds outside 0-14 keep the picture shown before.
    gc->SetKind(13);
    gc->UpdateFraction(0);
    // Kind 13 was drawn just before, so the zoom picture is what has to survive these values.
    for (int kind : {-1, 15, 99}) {
        gc->SetKind(kind);
        gc->UpdateFraction(0);
        EXPECT_EQ(Shown(), "cursor_zoom") << kind;
    }
}

TEST_F(GameCursorTest, TheArrowSpinsDuringAPenaltyAndTheKindWaits)
{
    MoveMouse(200, 300);
    gc->SetKind(1);
    gc->UpdateFraction(0);
    gc->StartClickPenalty(static_cast<float>(GetRealTime()));
    // The kind is changed right after the penalty begins, so the checks can tell the spinning
    // arrow from the picture that is waiting.
    gc->SetKind(13);
    m_clock.AdvanceMs(250);
    gc->UpdateFraction(0);
    EXPECT_EQ(P("cursor_arrow", "Visible"), "1");
    EXPECT_EQ(P("cursor_action", "Visible"), "0");
    // 90 degrees after 250 ms is one full turn per second.
    EXPECT_NEAR(std::stof(P("cursor_arrow", "Rotate")), 90, 1);
    // During the spin the arrow's corner lies 36 to the left of and above the mouse, which is
    // (164, 264) here.
    EXPECT_EQ(static_cast<int>(W("cursor_arrow")->GetLeft()), 200 - 36);
    EXPECT_EQ(static_cast<int>(W("cursor_arrow")->GetTop()), 300 - 36);
    EXPECT_EQ(P("cursor_zoom", "Visible"), "0") << "a change of kind shows only after the penalty";
    // 3050 ms after the start the penalty is over. The waiting kind is then drawn without being
    // set again, and upright, with nothing left of the spin.
    m_clock.AdvanceMs(2800);
    gc->UpdateFraction(0);
    EXPECT_EQ(P("cursor_zoom", "Visible"), "1");
    EXPECT_EQ(std::stof(P("cursor_zoom", "Rotate")), 0.0f);
    EXPECT_FALSE(gc->IsClickPenaltyActive());
}

TEST_F(GameCursorTest, AnItemIsLetGoOnTheFirstUpdatePastThePressPlusThree)
{
    hxWidget* item = MakeBitmap("s_knife", 500, 200, 50, 50);
    MoveMouse(100, 100);
    gc->AttachWidget(item, 2, false);
    // A carried item is lifted to 249 and made deaf to clicks, so it is drawn high up and a press
    // goes to what lies under it. Both values must come back at the release: the order of 40 and
    // clicks on.
    EXPECT_EQ(P("s_knife", "zOrder"), "249");
    EXPECT_EQ(P("s_knife", "IgnoreMouseClicks"), "1");
    gc->UpdateFraction(0);
    EXPECT_EQ(static_cast<int>(item->GetLeft()), 100 - 25) << "held at its centre without a pointer point";
    app->m_iUpdateCount = 40;
    // The press is made at update 40, so the item stays through 43, which is 40 + 3, and goes at
    // 44. The loop includes 40 itself and ends on the last count that must still hold it.
    gc->ScheduleRelease();
    for (unsigned count = 40; count <= 43; ++count) {
        app->m_iUpdateCount = count;
        gc->UpdateRelease();
        gc->UpdateFraction(0);
        ASSERT_EQ(gc->GetAttachedWidget(), item) << count;
    }
    app->m_iUpdateCount = 44;
    gc->UpdateRelease();
    EXPECT_EQ(gc->GetAttachedWidget(), nullptr);
    // Zero stands for no release pending, so the next updates do not try to let go again.
    EXPECT_EQ(gc->m_iReleaseFrame, 0u);
    EXPECT_EQ(P("s_knife", "IgnoreMouseClicks"), "0");
    EXPECT_EQ(P("s_knife", "zOrder"), "40");
    ASSERT_EQ(gc->m_vFlights.size(), 1u) << "behaviour 2 flies back to its place";
}

TEST_F(GameCursorTest, BehavioursAtTheRelease)
{
    hxWidget* item = MakeBitmap("inventory_cross", 300, 300, 70, 75);
    inv->AddItem("Cross", "inventory_cross", 0, false, false);
    // 0 stays on the cursor.
    gc->AttachWidget(item, 0, true);
    // Pressed at update 1, the release is due once the count is past 4, so 5 is the first count
    // that can trigger it.
    app->m_iUpdateCount = 1;
    gc->ScheduleRelease();
    app->m_iUpdateCount = 5;
    gc->UpdateRelease();
    EXPECT_EQ(gc->GetAttachedWidget(), item);
    // 1 goes back into the strip.
    gc->AttachWidget(item, 1, true);
    // The count is still 5 from above, which makes 9 the first one past 5 + 3.
    gc->ScheduleRelease();
    app->m_iUpdateCount = 9;
    gc->UpdateRelease();
    EXPECT_EQ(gc->GetAttachedWidget(), nullptr);
    EXPECT_TRUE(inv->ContainsWidget(item));
    // A press used by its handler leaves nothing to release.
    gc->AttachWidget(item, 2, false);
    gc->ScheduleRelease();
    // Stands for a handler that took the item during the press. The scheduled release then comes
    // due with nothing attached and must not start a flight, even at 20, well past 9 + 3.
    gc->DetachWidget();
    app->m_iUpdateCount = 20;
    gc->UpdateRelease();
    EXPECT_TRUE(gc->m_vFlights.empty());
}

TEST_F(GameCursorTest, ASecondItemPutsTheFirstBack)
{
    hxWidget* first = MakeBitmap("first", 10, 20, 50, 50);
    hxWidget* second = MakeBitmap("second", 30, 40, 50, 50);
    gc->AttachWidget(first, 2, false);
    // The first item is carried to the mouse before the second arrives, so finding it at (10, 20)
    // proves that it was put back and not just left alone. No flight or further update is needed
    // for that.
    MoveMouse(600, 600);
    gc->UpdateFraction(0);
    gc->AttachWidget(second, 2, false);
    EXPECT_EQ(static_cast<int>(first->GetLeft()), 10);
    EXPECT_EQ(static_cast<int>(first->GetTop()), 20);
    EXPECT_EQ(P("first", "zOrder"), "40");
    EXPECT_EQ(P("first", "IgnoreMouseClicks"), "0");
}

TEST_F(GameCursorTest, TheFlyBackCurveAndItsFrames)
{
    // The frame counts fit a thirtieth of the distance to (275, 375), cut to a whole number. From
    // (900, 100) that is about 683 / 30, so 22, and from (20, 600) about 340 / 30, so 11. From
    // (310, 405) it would be 1, but the flight still takes 3.
    struct Case {
        int fromX, fromY;
        int frames;
    };
    // The home is (300, 400); a 50 x 50 item is measured to (275, 375).
    for (const Case c : {Case{310, 405, 3}, Case{900, 100, 22}, Case{20, 600, 11}}) {
        SCOPED_TRACE(c.fromX);
        hxWidget* w = MakeBitmap("s_item", 300, 400, 50, 50);
        // Attaching records the home, so it has to come before the item is moved to its starting
        // point. The other way round the item would fly to where it already is.
        gc->AttachWidget(w, 2, false);
        w->SetValueByName("Left", std::to_string(c.fromX), 0);
        w->SetValueByName("Top", std::to_string(c.fromY), 0);
        gc->FlyBack(w);
        ASSERT_EQ(gc->m_vFlights.size(), 1u);
        AnimationContainer* a = gc->m_vFlights[0].first;
        auto left = Keys(a, "s_item|Left");
        auto top = Keys(a, "s_item|Top");
        std::vector<int> frames;
        for (const auto& [f, v] : left)
            frames.push_back(f);
        std::vector<int> expected;
        // Keys lie on every fifth frame and on the last one: 22 frames give 0, 5, 10, 15, 20, 22
        // and 3 frames give just 0 and 3.
        for (int f = 0; f < c.frames; f += 5)
            expected.push_back(f);
        expected.push_back(c.frames);
        EXPECT_EQ(frames, expected);
        // The last key is the home itself, although the length was measured to a point 25 short of
        // it in both directions.
        EXPECT_EQ(left[c.frames], "300");
        EXPECT_EQ(top[c.frames], "400");
        // The curve bows upward whichever way it flies.
        if (c.frames >= 10) {
            // The straight line gives the height at frame 5 without any bow: 100 + 300 * 5 / 22,
            // about 168, for the second case. Since y grows downward, a smaller value lies higher.
            // The 3-frame flight has no key at 5 and is skipped.
            const float straight = c.fromY + (400.0f - c.fromY) * 5.0f / c.frames;
            EXPECT_LT(std::stof(top[5]), straight);
        }
        gc->DetachWidget();
        // The flight is put on its last frame and its end reported by hand. The sender in the info
        // tells the cursor which entry of m_vFlights to drop.
        a->SetFrame(c.frames, 0, true);
        hxCallbackInfo info;
        info.sender = a;
        gc->OnFlyBackFinished(&info);
        EXPECT_TRUE(gc->m_vFlights.empty());
        // The next row makes a widget of the same name, so this one has to go first.
        gLayoutManager->RemoveWidget("s_item");
    }
}

TEST_F(GameCursorTest, TheControlPointsStayWithinTheScreenBeforeTheirPush)
{
    // From far right to far left along a flat line: the first control point's x is clamped to 700, and
    // the push of a leftward flight is straight up.
    hxWidget* w = MakeBitmap("s_far", 50, 300, 50, 50);
    gc->AttachWidget(w, 2, false);
    w->SetValueByName("Left", "1300", 0);
    gc->FlyBack(w);
    auto left = Keys(gc->m_vFlights[0].first, "s_far|Left");
    auto top = Keys(gc->m_vFlights[0].first, "s_far|Top");
    // A flat flight to the left: the push is straight up by half the length.
    EXPECT_LT(std::stof(top[5]), 300.0f);
    EXPECT_LT(std::stof(left[5]), 1300.0f);
    // 42 is the length of the flight: about 1275 from (1300, 300) to (25, 275), divided by 30. The
    // key at frame 5 thus lies at 5 / 42 of the curve.
    const float t = 5.0f / 42;
    const float u = 1 - t;
    // A cubic Bezier curve with the x values 1300, 700, 475 and 50. At frame 5 the four terms add
    // up to about 889 + 194 + 18 + 0, so 1101. A first control point beyond 700 would give a
    // larger x.
    const float x = u * u * u * 1300 + 3 * u * u * t * 700 + 3 * u * t * t * 475 + t * t * t * 50;
    EXPECT_NEAR(std::stof(left[5]), x, 1.0f);
}

TEST_F(GameCursorTest, TheCursorElementWithAndWithoutAnItem)
{
    GameSaveDocument doc;
    doc.Reset();
    gc->SetKind(13);
    gc->Save(doc.GetRoot());
    TiXmlElement* e = xmltest::Raw(doc.GetRoot())->FirstChildElement("Cursor");
    ASSERT_NE(e, nullptr);
    int count = 0;
    for (TiXmlAttribute* a = e->FirstAttribute(); a; a = a->Next())
        ++count;
    // Without an item the attachment attributes are left out altogether and not written empty.
    EXPECT_EQ(count, 2);
    EXPECT_STREQ(e->Attribute("kind"), "13");

    hxWidget* item = MakeBitmap("inventory_hook", 120, 130, 70, 75);
    gc->AttachWidget(item, 1, true);
    gc->Save(doc.GetRoot());
    e = xmltest::Raw(doc.GetRoot())->FirstChildElement("Cursor");
    // Saving twice into the same document must replace the element, not add a second one.
    ASSERT_EQ(e->NextSiblingElement("Cursor"), nullptr);
    // The position and the order of 40 are those from before the item was picked up, not the 249
    // it has while carried, so a load can still return it to its place. The order of the
    // attributes is compared too.
    const std::vector<std::pair<const char*, const char*>> expected = {
        {"version", "1"},        {"kind", "13"},          {"AttachmentWidget", "inventory_hook"},
        {"AttachmentBehaviour", "1"}, {"ResizeAttachment", "1"}, {"iAttachmentOnLevelX", "120"},
        {"iAttachmentOnLevelY", "130"}, {"iAttachmentOnLevelZ", "40"},
    };
    std::vector<std::pair<std::string, std::string>> got;
    for (TiXmlAttribute* a = e->FirstAttribute(); a; a = a->Next())
        got.emplace_back(a->Name(), a->Value());
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].first, expected[i].first);
        EXPECT_EQ(got[i].second, expected[i].second);
    }

    // The cursor is emptied first, so that the item found after Load can come from nowhere but the
    // element.
    gc->AttachWidget(nullptr, 0, true);
    gc->Load(doc.GetRoot());
    EXPECT_EQ(gc->GetKind(), 13);
    EXPECT_EQ(gc->GetAttachedWidget(), item);
    EXPECT_EQ(gc->m_iBehaviour, 1);

    // An element naming no loaded widget, and a profile without one.
    e->SetAttribute("AttachmentWidget", "nowhere");
    gc->Load(doc.GetRoot());
    EXPECT_EQ(gc->GetAttachedWidget(), nullptr);
    // RemoveChild deletes the node in TinyXML, so e must not be used after this line.
    xmltest::Raw(doc.GetRoot())->RemoveChild(e);
    gc->Load(doc.GetRoot());
    EXPECT_EQ(gc->GetKind(), 0);
    EXPECT_EQ(gc->GetAttachedWidget(), nullptr);
}

TEST_F(GameCursorTest, ADraggedWidgetIsDroppedWhenTheButtonIsUp)
{
    // Counts the drops and checks that the functor is called with a null argument.
    struct Drop {
        void OnDrop(void* info)
        {
            ++drops;
            EXPECT_EQ(info, nullptr);
        }
        int drops = 0;
    } drop;
    ThxFunctor<Drop> onDrop(&drop, &Drop::OnDrop);
    hxWidget* w = MakeBitmap("s_drag", 0, 0, 40, 20);
    gc->SetKind(1);
    gc->SetDragWidget(w, &onDrop);
    // The button has to be down before the first update, because an update that finds it up ends
    // the drag.
    Wm()->m_iWidgetDownButtons = 1;
    MoveMouse(300, 200);
    gc->UpdateFraction(0);
    // The widget is held at its centre: 300 - 40 / 2 and 200 - 20 / 2.
    EXPECT_EQ(static_cast<int>(w->GetLeft()), 280);
    EXPECT_EQ(static_cast<int>(w->GetTop()), 190);
    EXPECT_EQ(P("cursor_arrow", "Visible"), "0") << "the dragged widget stands in for the cursor";
    Wm()->m_iWidgetDownButtons = 0;
    gc->UpdateFraction(0);
    EXPECT_EQ(drop.drops, 1);
    EXPECT_EQ(gc->m_pDragWidget, nullptr);
    EXPECT_EQ(P("cursor_arrow", "Visible"), "1");
}

TEST_F(GameCursorTest, WithoutItsPicturesNothingIsDrawn)
{
    gLayoutManager->RemoveWidget("cursor_gobr");
    // The lookup is repeated after one picture is gone. The arrow's own widget is still there, but
    // a set with a gap in it draws nothing at all.
    gc->FindCursorWidgets();
    gc->SetKind(1);
    MoveMouse(10, 10);
    gc->UpdateFraction(0);
    EXPECT_EQ(P("cursor_arrow", "Visible"), "0");
}

} // namespace
