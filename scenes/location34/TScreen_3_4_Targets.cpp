// The cliff's clicks: the winch's parts and levers, the bolt and the switcher, the digging spots, the
// gas tank, the way back, and the things taken.
#include "scenes/location34/TScreen_3_4.h"

#include "files/LocTable.h"
#include "hogame/GameApp.h"
#include "layout/hxWidget.h"
#include "scenes/common/SceneFrame.h"
#include "scenes/common/SceneHelpers.h"

namespace {

constexpr const char* kShovelItem = "inventory_shovel";

constexpr int kShovelSound = 77;
constexpr int kWrenchSound = 85;
constexpr int kCanFillSound = 32;
// Heard when the valve is turned with no can in place; kCanFillSound is its counterpart for when
// the can stands there.
constexpr int kGasPouredSound = 33;
// The crane's motors: one, two and six seconds.
constexpr int kMotorShort = 86;
constexpr int kMotorTurn = 87;
// Paired with "wagon_up" alone. The turn sound goes with "r1_r2", and the short one with the other
// lever moves.
constexpr int kMotorLift = 88;

// The crane's own animations, in the order they are asked.
constexpr const char* kCraneAnimations[] = {
    "screen\\screen_3_4\\zoom_1\\repair_1.xml", "screen\\screen_3_4\\zoom_1\\repair_2.xml",
    "screen\\screen_3_4\\zoom_1\\repair_3.xml", "screen\\screen_3_4\\zoom_1\\red_1.xml",
    "screen\\screen_3_4\\zoom_1\\r1_r2.xml",    "screen\\screen_3_4\\zoom_1\\r1_rot_fail.xml",
    "screen\\screen_3_4\\zoom_1\\red_2.xml",    "screen\\screen_3_4\\zoom_1\\r2_r1.xml",
    "screen\\screen_3_4\\zoom_1\\green_1.xml",  "screen\\screen_3_4\\zoom_1\\r1_up.xml",
    "screen\\screen_3_4\\zoom_1\\green_2.xml",  "screen\\screen_3_4\\zoom_1\\wagon_up.xml",
    "screen\\screen_3_4\\zoom_1\\r1_down.xml",  "screen\\screen_3_4\\zoom_1\\r2_forw.xml",
    "screen\\screen_3_4\\zoom_1\\r1_forw.xml",  "screen\\screen_3_4\\zoom_1\\r2_back.xml",
    "screen\\screen_3_4\\zoom_1\\r1_back.xml",
};

// The path built here has to match the spelling in kCraneAnimations: IsWinchBusy looks animations
// up by those strings, so a crane animation started under a path not listed there would not hold
// the levers back.
std::string ZoomFile(const char* key) { return std::string("screen\\screen_3_4\\zoom_1\\") + key + ".xml"; }

// The three gas animations live in the second close-up's folder, the rest beside the scene.
// "gas_set" gives "screen\\screen_3_4\\zoom_2\\gas_set.xml", while "wrench" gives
// "screen\\screen_3_4\\wrench.xml".
std::string SceneFile(const char* key)
{
    // Wrapping the literal in std::string makes the comparison go by characters; two const char*
    // would be compared by address.
    for (const char* gas : {"gas_1", "gas_2", "gas_set"})
        if (std::string(gas) == key)
            return std::string("screen\\screen_3_4\\zoom_2\\") + key + ".xml";
    return std::string("screen\\screen_3_4\\") + key + ".xml";
}

void Play(const std::string& file, std::unique_ptr<ThxFunctorBase> onEnd = nullptr)
{
    PlaySceneAnimation(file, false, std::move(onEnd));
}

void Sound(int id) { PlayGameSound(id); }

// Called before a lever starts its own motor, so that a longer sound left from the previous move
// does not run on under the new one.
void StopMotors()
{
    if (gGameApp)
        for (int motor : {kMotorShort, kMotorTurn, kMotorLift})
            gGameApp->m_SoundEffects.Stop(motor);
}

} // namespace

bool TScreen_3_4::WinchPartsAvailable() const
{
    // The flag is asked as well as the inventory because fitting a part uses up the carried item.
    return (m_bDrumSet || InventoryHasItem("inventory_drum")) && (m_bHookSet || InventoryHasItem("inventory_hook")) &&
           (m_bRopeSet || InventoryHasItem("inventory_rope"));
}

bool TScreen_3_4::IsWinchBusy() const
{
    for (const char* animation : kCraneAnimations)
        if (IsSceneAnimationPlaying(animation))
            return true;
    return false;
}

void TScreen_3_4::OnTargetClick(hxWidget* widget)
{
    if (!widget)
        return;
    if (gGameApp && gGameApp->m_pInGameMenu)
        gGameApp->m_pInGameMenu->SetFinalAction("");
    // Both strings are copies, so they stay usable after a handler has used up the held item or
    // removed the clicked target.
    const std::string name = widget->GetName();
    const std::string held = Held();
    // These two go first because their targets answer to a held item. Past this point an item on
    // the cursor makes the click do nothing.
    if (OnWinchTarget(name, held) || OnItemTarget(name, held))
        return;
    if (!held.empty())
        return;
    if (name == "zoom_password")
        Say("Hm, it seems these numbers could be useful...");
    else if (OnLeverTarget(name))
        return;
    else if (name == "Target_Zoom1")
        ShowZoom1(kOpen, kAnimated);
    else if (name == "Target_Zoom2")
        ShowZoom2(kOpen, kAnimated);
    else if (name == "Target_Back")
        TakeWayBack();
    else if (name == "switcher") {
        // m_bSwitcher flips as soon as the animation starts, not when it ends. Ignoring clicks
        // while either one plays keeps a quick second click from starting the opposite movement
        // halfway.
        if (IsSceneAnimationPlaying(SceneFile("switcher_down")) || IsSceneAnimationPlaying(SceneFile("switcher_up")))
            return;
        Play(SceneFile(m_bSwitcher ? "switcher_down" : "switcher_up"));
        m_bSwitcher = !m_bSwitcher;
    }
    RefreshVisuals();
}

// Handled whatever the cursor holds; true when the target was the winch's.
bool TScreen_3_4::OnWinchTarget(const std::string& name, const std::string& held)
{
    // The parts go on in a fixed order: drum, rope, hook. The held item is checked before the
    // order, so an empty hand or a wrong item gets the "There is no..." line even when an earlier
    // part is missing too.
    if (name == "zoom_winch_part1_stencil") {
        if (held != "inventory_drum") {
            Say("There is no reel here.");
        } else {
            m_bDrumSet = true;
            Play(ZoomFile("repair_1"));
            UseUpHeldItem(*this);
            RemoveTargetObject(name);
        }
    } else if (name == "zoom_winch_part3_stencil") {
        if (held != "inventory_rope") {
            Say("There is no rope here.");
        } else if (!m_bDrumSet) {
            Say("Hm, it seems I need to set reel first...");
        } else {
            m_bRopeSet = true;
            Play(ZoomFile("repair_2"));
            UseUpHeldItem(*this);
            RemoveTargetObject(name);
        }
    } else if (name == "zoom_winch_part2_stencil") {
        if (held != "inventory_hook") {
            Say("There is no hook here.");
        } else if (!m_bDrumSet) {
            Say("Hm, it seems I need to set drum first...");
        } else if (!m_bRopeSet) {
            Say("Hm, it seems I need to set rope first...");
        } else {
            // Unlike the drum and the rope, the hook is not marked as set here. OnHookAttached
            // does it when "repair_3" ends, and until then the levers still answer that the crane
            // needs fixing.
            Play(ZoomFile("repair_3"), MakeCallback(this, &TScreen_3_4::OnHookAttached));
            UseUpHeldItem(*this);
            RemoveTargetObject(name);
        }
    } else if (name == "zoom_wagon_target") {
        Say("There is something down there, maybe if I can repair the crane...");
    } else {
        return false;
    }
    RefreshVisuals();
    return true;
}

void TScreen_3_4::OnHookAttached(void*)
{
    m_bHookSet = true;
    Say("I should try to lift up wagon at the bottom of the cliff.");
}

// A lever's click with nothing held; true when the target was a lever.
bool TScreen_3_4::OnLeverTarget(const std::string& name)
{
    // References, so the assignments below write straight to the saved lever members.
    bool& red = m_bRedDown;
    bool& green = m_bGreenDown;
    bool& yellow = m_bYellowDown;
    struct Lever {
        const char* name;
        bool refused;
    };
    // A target is named after the position the lever is in now: clicking "zoom_red_up" pulls red
    // down. Red cannot move, and green cannot be pulled down, while yellow is down. Green goes
    // back up only when red and yellow agree: both up lowers the hook again, both down lifts the
    // wagon. With red down and yellow up it is refused.
    const Lever levers[] = {
        {"zoom_red_up", yellow},      {"zoom_red_down", yellow},
        {"zoom_green_up", yellow},    {"zoom_green_down", (yellow && !red) || (red && !yellow)},
        {"zoom_yell_up", false},      {"zoom_yell_down", false},
    };
    const Lever* lever = nullptr;
    for (const Lever& candidate : levers)
        if (name == candidate.name)
            lever = &candidate;
    if (!lever)
        return false;
    // Asked before the refusals, so an unfinished crane gives the same answer for each lever.
    if (!(m_bDrumSet && m_bRopeSet && m_bHookSet)) {
        Say("The crane needs to be fixed first...");
        return true;
    }
    if (lever->refused) {
        Say("Can't move it...");
        return true;
    }
    // The click is swallowed without a word while the crane moves. Lever states change at the
    // start of an animation, so a move accepted now would start from a position the picture has
    // not reached.
    if (IsWinchBusy())
        return true;
    if (name == "zoom_red_up") {
        red = true;
        StopMotors();
        // Red holds only with green already down. Otherwise the crane plays its failed turn and
        // red is set back to up, so the lever state is the same as before the click.
        if (green) {
            Sound(kMotorTurn);
            Play(ZoomFile("red_1"));
            Play(ZoomFile("r1_r2"));
        } else {
            Sound(kMotorShort);
            Play(ZoomFile("r1_rot_fail"));
            red = false;
        }
    } else if (name == "zoom_red_down") {
        StopMotors();
        Sound(kMotorShort);
        Play(ZoomFile("red_2"));
        red = false;
        Play(ZoomFile("r2_r1"));
    } else if (name == "zoom_green_up") {
        StopMotors();
        Sound(kMotorShort);
        Play(ZoomFile("green_1"));
        green = true;
        if (!red)
            Play(ZoomFile("r1_up"));
    } else if (name == "zoom_green_down") {
        Play(ZoomFile("green_2"));
        green = false;
        StopMotors();
        // With red down this point is reached only if yellow is down too, as the table refuses the
        // other case. The full solution from rest is green down, red down, yellow down, then green
        // up.
        if (red) {
            // The lift is final: with the lever targets gone, no further move can be made from the
            // lifted position.
            RemoveLeverTargets();
            Sound(kMotorLift);
            Play(ZoomFile("wagon_up"));
            m_bWagonUp = true;
        } else {
            Sound(kMotorShort);
            Play(ZoomFile("r1_down"));
        }
    } else {
        const bool up = name == "zoom_yell_up";
        StopMotors();
        Sound(kMotorShort);
        Play(ZoomFile(up ? "yell_1" : "yell_2"));
        yellow = up;
        // The crane's movement depends on where red has turned it. Yellow pulled down with red
        // down plays "yell_1" and "r2_forw"; pushed back up with red up it plays "yell_2" and
        // "r1_back".
        Play(ZoomFile(red ? (up ? "r2_forw" : "r2_back") : (up ? "r1_forw" : "r1_back")));
    }
    RefreshVisuals();
    return true;
}

// The bolt, the spots and the tank, handled whatever the cursor holds; true when the target was one.
bool TScreen_3_4::OnItemTarget(const std::string& name, const std::string& held)
{
    if (name == "bolt") {
        if (held.empty() && !m_bBoltFixed) {
            Say("The nut is tightly screwed.");
        } else if (held == "inventory_wrench" && !m_bBoltFixed) {
            m_bBoltFixed = true;
            Sound(kWrenchSound);
            Play(SceneFile("wrench"), MakeCallback(this, &TScreen_3_4::OnWrenchDone));
            UseUpHeldItem(*this);
            RemoveTargetObject("bolt");
            // The switcher stops being a target that tips up and down here, and comes back as an
            // item to take when "wrench" ends, in OnWrenchDone.
            RemoveTargetObject("switcher");
        }
    } else if (name == "Target_Hole1") {
        Dig(held, m_bHole1, "Target_Hole1", "shovel_1");
    } else if (name == "Target_Hole2") {
        Dig(held, m_bHole2, "Target_Hole2", "shovel_2");
    } else if (name == "zoom_2_TargetNumbers") {
        Say("These numbers should have some sense...");
    } else if (name == "zoom_TargetAction") {
        if (m_bCanFilled)
            return true;
        // An item other than the can gets no answer, but the click still counts as handled.
        if (held.empty()) {
            Say("It seems I should set can here...");
        } else if (held == "inventory_can") {
            Play(SceneFile("gas_set"));
            UseUpHeldItem(*this);
            RemoveTargetObject("zoom_TargetAction");
            m_bCanSet = true;
        }
    } else if (name == "zoom_TargetValve") {
        // Turning the valve needs an empty hand, and does nothing more once the can is full.
        if (m_bCanFilled || !held.empty())
            return true;
        // Without the can the gas is simply poured out and no state changes, so the valve can be
        // tried again. With it, the can counts as filled from the start of "gas_2".
        if (m_bCanSet) {
            Sound(kCanFillSound);
            Play(SceneFile("gas_2"));
            m_bCanFilled = true;
        } else {
            Sound(kGasPouredSound);
            Play(SceneFile("gas_1"));
        }
    } else {
        return false;
    }
    RefreshVisuals();
    return true;
}

// Serves both spots: dug is a reference to m_bHole1 or m_bHole2, so setting it marks the spot that
// was clicked. An empty hand gets the hint; an item other than the shovel is ignored.
void TScreen_3_4::Dig(const std::string& held, bool& dug, const char* target, const char* animation)
{
    if (held.empty()) {
        Say("It seems something is dug here...");
        return;
    }
    if (held != kShovelItem || dug)
        return;
    dug = true;
    Sound(kShovelSound);
    Play(SceneFile(animation));
    RemoveTargetObject(target);
    LeaveShovelInGround(*this, gLocTable.GetHOItem("Shovel"));
}

void TScreen_3_4::OnWrenchDone(void*)
{
    AddPickableObject("switcher", "inventory_switcher", gLocTable.GetHOItem("Switcher"), true, false);
}

// The way back as the frame's, without its click: the target clicks already.
void TScreen_3_4::TakeWayBack() { GoBackToState(STATE_SCREEN_3_3, true, false); }

void TScreen_3_4::OnPickableObjectClick(hxWidget* widget, PickableObject* record)
{
    // A null widget gives an empty name, which matches none of the items below, and the click goes
    // on to the base class.
    const std::string name = widget ? widget->GetName() : "";
    const bool zoom1Item = name == "zoom_stone_purp" || name == "zoom_wrench";
    if (name == "zoom_stone_purp")
        m_bStonePurpTaken = true;
    else if (name == "zoom_wrench")
        m_bWrenchTaken = true;
    else if (name == "zoom_screwdriver")
        m_bScrewDriverTaken = true;
    else if (name == "item_lever")
        m_bLeverTaken = true;
    else if (name == "showel") {
        // Returning here skips the base class call, so the shovel is not picked up while something
        // is held or while either digging animation is still using it.
        if (!Held().empty() || IsSceneAnimationPlaying(SceneFile("shovel_1")) ||
            IsSceneAnimationPlaying(SceneFile("shovel_2")))
            return;
    } else if (name == "zoom_2_can") {
        if (!Held().empty())
            return;
        m_bCanTaken = true;
    }
    THiddenObjectGame::OnPickableObjectClick(widget, record);
    // The winch close-up closes once both its stone and its wrench are taken, in either order. The
    // check on zoom1Item ties this to the click that takes one of the two; without it, picking up
    // the lever later would ask for the close again.
    if (zoom1Item && m_bStonePurpTaken && m_bWrenchTaken && gGameApp)
        gGameApp->m_zoomFrame.CloseSolved();
}
