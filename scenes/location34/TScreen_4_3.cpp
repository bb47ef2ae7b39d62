/*
 * Runs a search for hidden objects in a street where three of the listed objects stay out of reach
 * until the player works them free. A click or a used item starts an animation, and its end
 * callback makes the object accessible. The newspaper needs a longer chain: the telephone in
 * TScreen_4_2 must have been dialled, then Refresh plays the phone, the phone's end plays the
 * coin, and the coin can then be used on the automat. Once all objects are found, the stage goes
 * to 2, a book enters the inventory and the scene fades to its parent.
 */
#include "scenes/location34/TScreen_4_3.h"

#include "files/LocTable.h"
#include "hogame/GameApp.h"
#include "hogame/THintWindow.h"
#include "layout/hxWidget.h"
#include "scenes/common/SceneFrame.h"
#include "scenes/common/SceneHelpers.h"

namespace {

constexpr const char* kTextGroup = "screen_4_3";
// Designated initialisers must follow the order in which Location34Row declares its members, so a
// new entry goes in at its member's place.
const Location34Row kRow = {
    .name = "Screen_4_3",
    .textGroup = kTextGroup,
    .parent = STATE_SCREEN_4_4,
    .canGoBack = true,
    .listParentFolders = true,
    .tasks = SceneTasks::Location4,
    .neighbours = {STATE_SCREEN_4_4},
    .state = STATE_SCREEN_4_3,
    .mainLayout = "screen\\Screen_4_3\\layout.xml",
    .hintCount = 0,
    .zoomFrames = true,
    .namesFoldersOnEntry = true,
};

constexpr const char* kLight = "screen\\Screen_4_3\\light.xml";
constexpr const char* kEgg = "screen\\screen_4_3\\egg.xml";
constexpr const char* kFly = "screen\\screen_4_3\\fly.xml";
constexpr const char* kPhone = "screen\\screen_4_3\\phone.xml";
constexpr const char* kCoin = "screen\\screen_4_3\\coin.xml";
constexpr const char* kNewspaper = "screen\\screen_4_3\\newspaper.xml";
// The same name is among the books that TScreen_4_2::PlaceBook accepts on the shelf.
constexpr const char* kBookItem = "inventory_book2";

// The objects of the search: the display text and the widget. The first seventeen are drawn from;
// the last three are always listed, each freed by a step of the street.
constexpr const char* kDrawn[][2] = {
    {"Bag", "i_bag"},           {"Box", "i_box"},       {"Bracelet", "i_bracelet"},   {"Brush", "i_brush"},
    {"Clock", "i_clock"},       {"Frog", "i_frog"},     {"Glasses", "i_glasses"},     {"Goblet", "i_goblet"},
    {"Hanger", "i_hanger"},     {"Horse", "i_horse"},   {"Iron", "i_iron"},           {"Jar", "i_jar"},
    {"Keys", "i_keys"},         {"Mousetrap", "i_mousetrap"}, {"Pipe", "i_pipe"},     {"Scissors", "i_scissors"},
    {"Wheel", "i_wheel"},
};
// Nine of the seventeen drawn objects and the three freed ones make a list of twelve.
constexpr int kKept = 9;
constexpr const char* kFreedBySteps[][2] = {
    {"Ballerina", "i_ballerina"}, {"Book", "i_book_2"}, {"Newspaper", "i_newspaper"}};

constexpr int kBackCursor = 5;
constexpr int kActionCursor = 2;
constexpr int kTakeCursor = 14;
constexpr int kStreetSound = 0;

// The key is the English wording itself, so changing a sentence in the code also changes which
// table entry is looked up.
const char* Text(const char* key) { return gLocTable.Get(kTextGroup, key); }
void Say(const char* key) { ShowHintWindowText(Text(key)); }

} // namespace

TScreen_4_3::TScreen_4_3() : TLocation34Screen(kRow) {}

TLocation34Screen::MemberList TScreen_4_3::Members()
{
    return {{"m_bEggOpened", &m_bEggOpened},
            {"m_bFlyOut", &m_bFlyOut},
            {"m_bPhoneLaunched", &m_bPhoneLaunched},
            {"m_bPhoneNumberGot", &m_bPhoneNumberGot},
            {"m_bCoinUsed", &m_bCoinUsed}};
}

std::vector<TLocation34Screen::SavedAnimation> TScreen_4_3::SavedAnimations()
{
    // The light is left out because StartLoops starts it. The short keys are what
    // SavedAnimationEnd compares, so the two lists change together.
    return {{kFly, "fly"}, {kEgg, "egg"}, {kPhone, "phone"}, {kCoin, "coin"}, {kNewspaper, "newspaper"}};
}

// Left mid-way, each step still ends as it would have.
std::unique_ptr<ThxFunctorBase> TScreen_4_3::SavedAnimationEnd(const std::string& key)
{
    if (key == "fly")
        return MakeCallback(this, &TScreen_4_3::OnFlyGone);
    if (key == "egg")
        return MakeCallback(this, &TScreen_4_3::OnEggOpened);
    // m_bPhoneLaunched is set as the phone starts and keeps Refresh from playing it again, so
    // after an interruption this callback is what still brings the coin.
    if (key == "phone")
        return MakeCallback(this, &TScreen_4_3::OnPhoneRung);
    if (key == "coin")
        return MakeCallback(this, &TScreen_4_3::OnCoinOut);
    if (key == "newspaper")
        return MakeCallback(this, &TScreen_4_3::OnNewspaperOut);
    return nullptr;
}

// ---- entry ----

void TScreen_4_3::AddRecords()
{
    AddTargetObject("Target_goto_back", kBackCursor);
    for (const auto& object : kDrawn)
        AddHiddenObject(Text(object[0]), object[1], 0, "", true, true, false, false);
    // The draw runs before the three step objects are added, so it cannot drop them.
    KeepRandomHiddenObjects(kKept);
    // These are listed from the start but wait for their step's end callback to call
    // SetSubObjectAccessible.
    for (const auto& object : kFreedBySteps)
        AddHiddenObject(Text(object[0]), object[1], 0, "", false, true, false, true);
    AddTargetObject("phone_number", kActionCursor);
    AddTargetObject("ballerina_target", kTakeCursor);
    AddUsableObject("flyk", "mask_target", true, kTakeCursor, false);
    // A plain target at first, answering a click with advice; OnCoinOut replaces it by the place
    // where the coin is used.
    AddTargetObject("avt_target", kActionCursor);
    if (gGameApp)
        gGameApp->m_SoundEffects.Play(kStreetSound, true);
    ShowObjectList();
    // A first entry is at stage 1; a saved stage replaces it.
    m_iCurState = 1;
}

void TScreen_4_3::StartLoops() { PlaySceneAnimation(kLight, true); }

// A profile saved between the last find and the way back (the found window up) goes on as the
// window's close does: the street has nothing left to do.
void TScreen_4_3::Refresh(void* info)
{
    TGameScreen::Refresh(info);
    if (m_iCurState == 2) {
        OnFoundWindowClosed();
        return;
    }
    // Dialling the right number in TScreen_4_2 sets its stage to 1; the phone here then starts
    // once, since the flag set next makes later calls leave at this check.
    if (SceneCurState(STATE_SCREEN_4_2) < 1 || m_bPhoneLaunched)
        return;
    m_bPhoneLaunched = true;
    PlaySceneAnimation(kPhone, false, MakeCallback(this, &TScreen_4_3::OnPhoneRung));
}

// ---- the steps ----

void TScreen_4_3::OnTargetClick(hxWidget* widget)
{
    if (!widget)
        return;
    const std::string name = widget->GetName();
    if (name == "avt_target") {
        Say("I need put coin inside to get newspaper...");
    } else if (name == "mask_target") {
        Say("There is a fly! It's a good idea to make it go away using something...");
    } else if (name == "Target_goto_back") {
        FadeOutToState(STATE_SCREEN_4_4);
    } else if (name == "phone_number") {
        m_bPhoneNumberGot = true;
        // The digits must agree with kPhoneNumber of TScreen_4_2, which is 4, 1, 8, 6, 9, 3 in
        // dialling order.
        Say("41 - 86 - 93");
    } else if (name == "ballerina_target") {
        // Removed before the egg starts to open, so a second click does not start it again;
        // m_bEggOpened follows at the animation's end.
        RemoveTargetObject("ballerina_target");
        PlaySceneAnimation(kEgg, false, MakeCallback(this, &TScreen_4_3::OnEggOpened));
    }
}

void TScreen_4_3::OnUsableObjectUsed(UsableObject* record)
{
    if (record && record->widgetName == "flyk" && record->onWidgetName == "mask_target") {
        PlaySceneAnimation(kFly, false, MakeCallback(this, &TScreen_4_3::OnFlyGone));
    } else if (record && record->widgetName == "coin" && record->onWidgetName == "avt_target") {
        // Set as the animation starts, unlike m_bFlyOut, which waits for the end; from here on
        // MakeHint stops pointing at the coin.
        m_bCoinUsed = true;
        PlaySceneAnimation(kNewspaper, false, MakeCallback(this, &TScreen_4_3::OnNewspaperOut));
    }
    TLocation34Screen::OnUsableObjectUsed(record);
}

void TScreen_4_3::OnEggOpened(void*)
{
    m_bEggOpened = true;
    SetSubObjectAccessible("i_ballerina");
    RefreshVisuals();
}

void TScreen_4_3::OnFlyGone(void*)
{
    m_bFlyOut = true;
    SetSubObjectAccessible("i_book_2");
    RefreshVisuals();
}

void TScreen_4_3::OnNewspaperOut(void*) { SetSubObjectAccessible("i_newspaper"); }

void TScreen_4_3::OnPhoneRung(void*) { PlaySceneAnimation(kCoin, false, MakeCallback(this, &TScreen_4_3::OnCoinOut)); }

// The coin lies out of the telephone now: the automat takes it.
void TScreen_4_3::OnCoinOut(void*)
{
    RemoveTargetObject("avt_target");
    AddUsableObject("coin", "avt_target", true, kActionCursor, false);
}

// ---- the end ----

// The book goes into the strip before the window shows it: a profile saved while the window is up
// keeps it.
void TScreen_4_3::OnAllObjectsFound()
{
    EndHiddenObjectPhase(*this);
    m_iCurState = 2;
    if (m_pInventory)
        m_pInventory->AddItem(gLocTable.GetHOItem("Book"), kBookItem, 0, false, false);
    if (gGameApp)
        gGameApp->m_FoundWindow.Show({kBookItem}, MakeCallback(this, &TScreen_4_3::OnFoundWindowClosed));
}

// Reached from the window's close and from Refresh at stage 2, so it must not rely on the window
// having been shown.
void TScreen_4_3::OnFoundWindowClosed(void*) { FadeOutToState(STATE_SCREEN_4_4); }

// ---- hints and widgets ----

bool TScreen_4_3::MakeHint()
{
    // The order is the priority: each pair holds a test and a hint, and a later pair matters when
    // the tests before it fail. The first test gives its hint itself, so its action has nothing
    // left to do.
    GiveFirstHint({
        {[this] { return HintHiddenObject(); }, [] { return true; }},
        {[this] { return !m_bEggOpened; }, [this] {
             HintAtSceneWidget(*this, "i_ballerina");
             return true;
         }},
        {[this] { return !m_bFlyOut; }, [this] {
             Say("This can be used to drive flies away.");
             HintAtSceneWidget(*this, "flyk");
             return true;
         }},
        {[this] { return !m_bPhoneNumberGot; }, [this] {
             HintAtSceneWidget(*this, "phone_number");
             return true;
         }},
        {[this] { return !m_bCoinUsed; }, [this] {
             HintAtSceneWidget(*this, "coin");
             Say("There is a coin I can use for newspaper automat that stuck inside. Maybe if I call on this phone it "
                 "will come out. Did I saw phone in professors cabinet?");
             return true;
         }},
    });
    return true;
}

// Only hides: what a step opened stays open.
void TScreen_4_3::RefreshVisuals()
{
    RefreshObjectWidgets();
    if (m_bEggOpened)
        SetSceneVisible("ballerina_target", false);
    if (m_bFlyOut)
        SetSceneVisible("mask_target", false);
}
