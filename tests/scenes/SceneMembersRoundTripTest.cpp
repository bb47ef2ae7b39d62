// Every scene's saved members come back from the player's profile: each member a scene saves is given a
// value a new game never has, the scene is saved and the profile written to disk, the scenes are built
// again as for a player chosen in the menu, and the scene read back from the profile file holds the
// same values and writes the same element again. A member a scene forgets to save or to read fails.
#include "scenes/GameHarness.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include <tinyxml.h>

#include "core/GameClock.h"
#include "scenes/SavedScene.h"
#include "scenes/location1/TScreen_1_1.h"
#include "scenes/location1/TScreen_1_10.h"
#include "scenes/location1/TScreen_1_2.h"
#include "scenes/location1/TScreen_1_3.h"
#include "scenes/location1/TScreen_1_4.h"
#include "scenes/location1/TScreen_1_5.h"
#include "scenes/location1/TScreen_1_6A.h"
#include "scenes/location1/TScreen_1_6B.h"
#include "scenes/location1/TScreen_1_7.h"
#include "scenes/location1/TScreen_1_8.h"
#include "scenes/location1/TScreen_1_9.h"
#include "scenes/location2/TPuzzle_2_1A.h"
#include "scenes/location2/TPuzzle_2_4A.h"
#include "scenes/location2/TPuzzle_2_6B.h"
#include "scenes/location2/TScreen_2_5.h"
#include "scenes/location2/TScreen_2_7.h"
#include "scenes/location2/TScreen_2_8.h"
#include "scenes/location34/TScreen_3_5.h"

namespace {

// A walk over the members a scene saves: the marking walk gives each a value no new scene has, the
// reading walk only notes them; the two walks' notes must match.
class MemberWalk {
public:
    // With mark set the walk writes to the members it passes; without it they stay untouched. Both
    // kinds of walk add their notes in the same order, and the comparison depends on that because
    // it pairs notes by place.
    explicit MemberWalk(bool mark) : m_mark(mark) {}

    // Flipping instead of setting true makes the mark differ from the starting value either way: a
    // flag that starts true is marked false and noted as "0".
    void Flag(const std::string& name, bool& value)
    {
        if (m_mark)
            value = !value;
        Note(name, value ? "1" : "0");
    }
    template <size_t N>
    void Flags(const std::string& name, bool (&values)[N])
    {
        // The index is appended directly to the name, so the base "m_bCell3" with place 5 is noted
        // as "m_bCell35".
        for (size_t i = 0; i < N; ++i)
            Flag(name + std::to_string(i), values[i]);
    }
    // The caller picks the marked value and must choose one a new scene does not start with. If
    // the two were equal, a number that is never saved would still compare equal after the reload.
    void Number(const std::string& name, int& value, int marked)
    {
        if (m_mark)
            value = marked;
        Note(name, std::to_string(value));
    }
    void Text(const std::string& name, std::string& value)
    {
        // The text carries the member's own name, so two strings swapped between save and load
        // show up as a difference.
        if (m_mark)
            value = "marked " + name;
        Note(name, value);
    }
    // A time of the game clock, saved as whole seconds from now.
    void Time(const std::string& name, float& value)
    {
        // The offset is a whole number of seconds, so saving in whole seconds has no fraction of
        // it to drop. The note holds six decimals and is compared as text, so the time read back
        // must match that closely.
        if (m_mark)
            value = static_cast<float>(GetGameTime()) + 12.0f;
        Note(name, std::to_string(value));
    }

    // A member only noted, never marked.
    template <class Value>
    void Keep(const std::string& name, const Value& value)
    {
        // The variant holds pointers to the members. The visitor follows whichever one is set, and
        // the one-argument Text overloads turn the value into a string.
        std::visit([&](auto* member) { Note(name, Text(*member)); }, value);
    }

    const std::vector<std::string>& Notes() const { return m_notes; }

private:
    void Note(const std::string& name, const std::string& value) { m_notes.push_back(name + "=" + value); }
    static std::string Text(const std::string& value) { return value; }
    // For a bool or a string the plain overloads win over the template, so to_string only receives
    // the remaining types, the numbers.
    static std::string Text(bool value) { return value ? "1" : "0"; }
    template <class Number>
    static std::string Text(Number value)
    {
        return std::to_string(value);
    }

    bool m_mark;
    std::vector<std::string> m_notes;
};

// The member list a scene keeps for its own save.
struct ListedMembers : TSceneScreen {
    // Naming Members through the derived struct would give access even if it is protected, while
    // the pointer's type still belongs to the base. It can therefore be called on any TSceneScreen
    // without a cast, and a virtual Members would still reach the scene's own override.
    static MemberList Of(TSceneScreen& scene) { return (scene.*&ListedMembers::Members)(); }
};

// A listed member's marked value where the scene takes only some values back (none: a member the
// scene fills from its widgets as it saves, left as it stands).
struct MarkedValue {
    // Only the pointer is kept, so the characters must outlive every walk that uses the table.
    // Literals do; built names need static storage.
    const char* name;
    std::optional<int> value;
};
using MarkedValues = std::vector<MarkedValue>;

// Notes every listed member in list order, choosing the mark by the type the variant holds. The
// table's number is used for int members only; an entry with a value has no effect on a flag, a
// time or a string.
void WalkListed(TSceneScreen& scene, MemberWalk& walk, const MarkedValues& values)
{
    // Numbers without a table entry get 2, 3, 4 and so on, so each differs from 0 and 1 and from
    // its neighbours, and swapped members are noticed. A number with an entry does not use one up:
    // with the second of three in the table, the others get 2 and 3.
    int marked = 2;
    for (const auto& member : ListedMembers::Of(scene)) {
        // Names are compared by their characters, since the table and the scene's list may hold
        // equal names at different addresses.
        const auto given = std::find_if(values.begin(), values.end(),
                                        [&](const MarkedValue& v) { return std::strcmp(v.name, member.name) == 0; });
        // An entry without a value must be handled before the type branches, because the number
        // branch dereferences the optional.
        if (given != values.end() && !given->value) {
            walk.Keep(member.name, member.value);
            continue;
        }
        // Whatever is not a flag, number or time is taken as a string. std::get throws if the
        // variant holds another type, so a new kind of member stops the test instead of being
        // passed over.
        if (auto* flag = std::get_if<bool*>(&member.value))
            walk.Flag(member.name, **flag);
        else if (auto* number = std::get_if<int*>(&member.value))
            walk.Number(member.name, **number, given != values.end() ? *given->value : marked++);
        else if (auto* time = std::get_if<float*>(&member.value))
            walk.Time(member.name, **time);
        else
            walk.Text(member.name, *std::get<std::string*>(member.value));
    }
}

using SceneWalk = std::function<void(TGameScreen&, MemberWalk&)>;

// The scene's own walk over the members it writes by hand, after the members it lists.
template <class Scene, class Own>
SceneWalk Walk(Own own, MarkedValues values = {})
{
    // The callback and the table are captured by copy because the returned function outlives this
    // call. The cast to a reference throws std::bad_cast when the state's scene is of another
    // class.
    return [own, values](TGameScreen& screen, MemberWalk& walk) {
        auto& scene = dynamic_cast<Scene&>(screen);
        WalkListed(scene, walk, values);
        own(scene, walk);
    };
}

// The scene's members walked by hand alone, each named where the test and not the scene lists it.
template <class Scene, class Own>
SceneWalk ByHand(Own own)
{
    return [own](TGameScreen& screen, MemberWalk& walk) { own(dynamic_cast<Scene&>(screen), walk); };
}

// For scenes whose whole save is in their member list: the extra walk does nothing. Base need not
// be the scene's concrete class; a shared base of the location is enough.
template <class Base>
SceneWalk Listed(MarkedValues values = {})
{
    return Walk<Base>([](Base&, MemberWalk&) {}, std::move(values));
}

// The relief's cells, named from the stones laid in them as the scene saves.
MarkedValues CellsOfTheRelief()
{
    // The table built below points into these strings, so they are static and the vector is
    // complete before any c_str() is taken.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> cells;
        // Column and row are joined without a separator: column 1, row 2 gives "CellName12". The
        // names must match the scene's list exactly, or the cell would be marked like an ordinary
        // member.
        for (int x = 0; x < TScreen_3_5::kColumns; ++x)
            for (int y = 0; y < TScreen_3_5::kRows; ++y)
                cells.push_back("CellName" + std::to_string(x) + std::to_string(y));
        return cells;
    }();
    MarkedValues values;
    for (const std::string& name : names)
        values.push_back({name.c_str(), std::nullopt});
    return values;
}

// An array listed place by place ("<base><n>"), each place marked with its value.
MarkedValues PlacesMarked(const char* base, const std::vector<int>& values)
{
    // Shared by all calls and only ever added to. Each string has its own allocation, so when the
    // vector grows only the owning pointers move and the c_str() pointers given out earlier stay
    // valid, even for short strings stored inside the object.
    static std::vector<std::unique_ptr<std::string>> names;
    MarkedValues marked;
    // The place in the vector becomes the suffix: for "m_mirrorPos" with {2, 0, 1, 0, 0, 2},
    // m_mirrorPos0 is marked 2, m_mirrorPos1 is 0 and m_mirrorPos2 is 1.
    for (size_t i = 0; i < values.size(); ++i) {
        names.push_back(std::make_unique<std::string>(base + std::to_string(i)));
        marked.push_back({names.back()->c_str(), values[i]});
    }
    return marked;
}

// The painting's areas in the five chalks in turn (a new painting has none).
std::vector<int> AreasPainted()
{
    std::vector<int> colours;
    // The values repeat from 0 to 4: area 4 gets 4, area 5 gets 0 again and area 6 gets 1.
    for (int i = 0; i < TScreen_2_5::kAreas; ++i)
        colours.push_back(i % 5);
    return colours;
}

// One scene's run: state fetches the scene from the app, element names its XML element and, with
// "_State" added, the parent of that element, and walk is run once to mark and once to read.
struct RoundTripCase {
    GameState state;
    const char* element;
    SceneWalk walk;
};

// Built on the first call and kept, as the walks hold name pointers for as long as the table
// lives. A new scene is covered only once it has an entry here.
const std::vector<RoundTripCase>& Cases()
{
    static const std::vector<RoundTripCase> cases = {
        {STATE_SCREEN_1_1, "Screen_1_1", ByHand<TScreen_1_1>([](TScreen_1_1& s, MemberWalk& w) {
             // These flags are named by how many notes precede them, so the order of this list is
             // the key to a failure: "flag3" is the fourth entry, m_bPuzzleB.
             for (bool* flag : {&s.m_bZoom1, &s.m_bZoom2, &s.m_bPuzzleC, &s.m_bPuzzleB, &s.m_bPuzzleA,
                                &s.m_bTentGameSolved, &s.m_bTentPut, &s.m_bSticksPut, &s.m_bStakesPut, &s.m_bRopesPut,
                                &s.m_bLockPartsSolved, &s.m_bPuzzleCSolved, &s.m_bCorkOut, &s.m_bZoom1Solved,
                                &s.m_bRockDestroyed, &s.m_bFireInstalled, &s.m_bPaperInstalled, &s.m_bLensInstalled,
                                &s.m_bMachettePut, &s.m_bPuzzleASolved, &s.m_bScreen_1_2Solved, &s.m_bZoom2Solved,
                                &s.m_bLianSkipped, &s.m_bLockSolved, &s.m_bPuzzleC2Solved, &s.m_bBeeOut,
                                &s.m_bHumanTaken})
                 w.Flag("flag" + std::to_string(w.Notes().size()), *flag);
             w.Number("m_iCurLianGame", s.m_iCurLianGame, 4);
             w.Flags("m_bLockPartTaken", s.m_bLockPartTaken);
             w.Flags("m_bLockPartInstalled", s.m_bLockPartInstalled);
             // The row goes into the base name and Flags adds the column, so row 2, column 5 is
             // noted as "m_bCell25".
             for (int i = 0; i < 8; ++i)
                 w.Flags("m_bCell" + std::to_string(i), s.m_bCell[i]);
         })},
        {STATE_SCREEN_1_2, "Screen_1_2", ByHand<TScreen_1_2>([](TScreen_1_2& s, MemberWalk& w) {
             w.Flag("m_bMagnifierFound", s.m_bMagnifierFound);
             w.Flag("m_bLemurClicked", s.m_bLemurClicked);
             w.Flag("m_bRadioClicked", s.m_bRadioClicked);
             w.Flag("m_bSackClicked", s.m_bSackClicked);
             w.Flag("m_bHatClicked", s.m_bHatClicked);
             w.Flag("m_bZoom1", s.m_bZoom1);
             w.Flag("m_bCaseOpened", s.m_bCaseOpened);
             w.Flag("m_bCaseUnlocked", s.m_bCaseUnlocked);
         })},
        {STATE_SCREEN_1_3, "Screen_1_3", ByHand<TScreen_1_3>([](TScreen_1_3& s, MemberWalk& w) {
             w.Flag("m_bZoom1", s.m_bZoom1);
             w.Flag("m_bPuzzle3", s.m_bPuzzle3);
             w.Flag("m_bSpikeInstalled", s.m_bSpikeInstalled);
             w.Flag("m_bCagePicked", s.m_bCagePicked);
             w.Flag("m_bCageBroken", s.m_bCageBroken);
             w.Flag("m_bWheelInstalled", s.m_bWheelInstalled);
             w.Flag("m_bMacheteSharp", s.m_bMacheteSharp);
             w.Flag("m_bScr7Clicked", s.m_bScr7Clicked);
             w.Flags("m_bBoardsPut", s.m_bBoardsPut);
             w.Flags("m_bNailsPut", s.m_bNailsPut);
             w.Flags("m_bNailsKnocked", s.m_bNailsKnocked);
         })},
        {STATE_SCREEN_1_4, "Screen_1_4", ByHand<TScreen_1_4>([](TScreen_1_4& s, MemberWalk& w) {
             w.Flag("m_bGrassDown", s.m_bGrassDown);
             w.Flag("m_bWash", s.m_bWash);
             w.Flag("m_bDomrkatUsed", s.m_bDomrkatUsed);
             w.Flag("m_bWaterUp", s.m_bWaterUp);
         })},
        {STATE_SCREEN_1_5, "Screen_1_5", ByHand<TScreen_1_5>([](TScreen_1_5& s, MemberWalk& w) {
             for (bool* flag : {&s.m_bZoom1, &s.m_bZoom3, &s.m_bZoom4, &s.m_bZoomPuzzle, &s.m_bBirdAway,
                                &s.m_bWheelInstalled, &s.m_bBucketUp, &s.m_bSpikePicked, &s.m_bStonePicked,
                                &s.m_bWheelTaken, &s.m_bPuzzleDone, &s.m_bTrailer105Shown, &s.m_bWaterOpen})
                 w.Flag("flag" + std::to_string(w.Notes().size()), *flag);
             // One below the full count, so the marked value stays short of kMacheteHits.
             w.Number("m_iMacheteHits", s.m_iMacheteHits, TScreen_1_5::kMacheteHits - 1);
             w.Flags("m_bPuzzlePart", s.m_bPuzzlePart);
         })},
        {STATE_SCREEN_1_6A, "Screen_1_6A",
         ByHand<TScreen_1_6A>([](TScreen_1_6A& s, MemberWalk& w) { w.Flag("m_bZoom1", s.m_bZoom1); })},
        {STATE_SCREEN_1_6B, "Screen_1_6B", ByHand<TScreen_1_6B>([](TScreen_1_6B& s, MemberWalk& w) {
             for (bool* flag : {&s.m_bZoom1, &s.m_bZoom2, &s.m_bZoom3, &s.m_bBeam1, &s.m_bBeam2, &s.m_bStone1,
                                &s.m_bStone2, &s.m_bBodySet1, &s.m_bBodySet2, &s.m_bDoorsOpened})
                 w.Flag("flag" + std::to_string(w.Notes().size()), *flag);
             // The names repeat for every segment, which works because notes are matched by place.
             // The order is body, side, segment, with hand before leg.
             for (BodyFigure& body : s.m_Body)
                 for (int side = 0; side < BodyFigure::kSides; ++side)
                     for (int segment = 0; segment < BodyFigure::kSegments; ++segment) {
                         w.Number("hand", body.m_iHand[side][segment], 1);
                         w.Number("leg", body.m_iLeg[side][segment], 1);
                     }
         })},
        {STATE_SCREEN_1_7, "Screen_1_7", ByHand<TScreen_1_7>([](TScreen_1_7& s, MemberWalk& w) {
             w.Number("m_iHoFoundCount", s.m_iHoFoundCount, 3);
         })},
        {STATE_SCREEN_1_8, "Screen_1_8", ByHand<TScreen_1_8>([](TScreen_1_8& s, MemberWalk& w) {
             w.Flag("m_bZoom1", s.m_bZoom1);
             w.Flag("m_bZoom4", s.m_bZoom4);
             w.Flag("m_bBananaGameSolved", s.m_bBananaGameSolved);
             w.Flag("m_bLadderInstalled", s.m_bLadderInstalled);
         })},
        {STATE_SCREEN_1_9, "Screen_1_9", ByHand<TScreen_1_9>([](TScreen_1_9& s, MemberWalk& w) {
             for (bool* flag : {&s.m_bZoom1, &s.m_bZoom2, &s.m_bKeyDown, &s.m_bHammerDown, &s.m_bDustCleared,
                                &s.m_bBadgePicked, &s.m_bCaseOpened, &s.m_bTrailer1Finnished})
                 w.Flag("flag" + std::to_string(w.Notes().size()), *flag);
         })},
        {STATE_SCREEN_1_10, "Screen_1_10", ByHand<TScreen_1_10>([](TScreen_1_10& s, MemberWalk& w) {
             // Three different values, so a position saved or read under another's name is
             // noticed.
             w.Number("m_statuePosition", s.m_statuePosition, 2);
             w.Number("m_currentPosition", s.m_currentPosition, 3);
             w.Number("m_newPosition", s.m_newPosition, 4);
             w.Flag("m_bananasInstalled", s.m_bananasInstalled);
             w.Flags("m_bananaUsed", s.m_bananaUsed);
         })},
        {STATE_PUZZLE_2_1A, "Puzzle_2_1A", Walk<TPuzzle_2_1A>([](TPuzzle_2_1A& s, MemberWalk& w) {
             w.Number("m_gotCoinsCount", s.m_gotCoinsCount, 1);
             w.Number("m_iNextLocation", s.m_iNextLocation, 3);
         })},
        {STATE_PUZZLE_2_4A, "Puzzle_2_4A", Walk<TPuzzle_2_4A>([](TPuzzle_2_4A& s, MemberWalk& w) {
             w.Flag("m_bRigel0", s.m_bRigel0);
             w.Flag("m_bRigel1", s.m_bRigel1);
             w.Flag("m_bRigel2", s.m_bRigel2);
         })},
        {STATE_PUZZLE_2_6B, "Puzzle_2_6B",
         Listed<TLocation2Screen>({{"m_iCoinSelected", 2},
                                   {"m_iCurID", 3},
                                   {"m_iCoin0", TPuzzle_2_6B::kEmpty},
                                   {"m_iCoin1", TPuzzle_2_6B::kMoon},
                                   {"m_iCoin2", TPuzzle_2_6B::kFlower},
                                   {"m_iCoin3", TPuzzle_2_6B::kMoon}})},
        {STATE_SCREEN_2_2, "Screen_2_2", Listed<TLocation2Screen>()},
        {STATE_SCREEN_2_3, "Screen_2_3", Listed<TLocation2Screen>()},
        {STATE_SCREEN_2_4, "Screen_2_4", Listed<TLocation2Screen>()},
        {STATE_SCREEN_2_5, "Screen_2_5", Listed<TLocation2Screen>(PlacesMarked("m_ckLine", AreasPainted()))},
        {STATE_SCREEN_2_6, "Screen_2_6", Listed<TLocation2Screen>()},
        {STATE_SCREEN_2_7, "Screen_2_7", Walk<TScreen_2_7>([](TScreen_2_7& s, MemberWalk& w) {
             w.Flag("m_arrowPlaced", s.m_arrowPlaced);
             w.Flag("m_arbaletComplete", s.m_arbaletComplete);
             w.Flag("m_ropeInstalled", s.m_ropeInstalled);
         })},
        {STATE_SCREEN_2_8, "Screen_2_8", Listed<TLocation2Screen>(PlacesMarked("m_mirrorPos", {2, 0, 1, 0, 0, 2}))},
        {STATE_SCREEN_2_9, "Screen_2_9", Listed<TLocation2Screen>()},
        {STATE_SCREEN_3_1, "Screen_3_1", Listed<TLocation34Screen>()},
        {STATE_SCREEN_3_2, "Screen_3_2", Listed<TLocation34Screen>()},
        {STATE_SCREEN_3_3, "Screen_3_3",
         Listed<TLocation34Screen>(
             {{"m_iSafePointer", 2}, {"m_iRotateCode", 1}, {"m_iRotateDir", -1}, {"m_iPuzzlePartSet", 0x0c}})},
        {STATE_SCREEN_3_4, "Screen_3_4", Listed<TLocation34Screen>()},
        {STATE_SCREEN_3_5, "Screen_3_5", Listed<TLocation34Screen>(CellsOfTheRelief())},
        {STATE_SCREEN_3_6, "Screen_3_6", Listed<TLocation34Screen>()},
        {STATE_SCREEN_4_1, "Screen_4_1", Listed<TLocation34Screen>()},
        {STATE_SCREEN_4_2, "Screen_4_2", Listed<TLocation34Screen>()},
        {STATE_SCREEN_4_3, "Screen_4_3", Listed<TLocation34Screen>()},
        {STATE_SCREEN_4_4, "Screen_4_4", Listed<TLocation34Screen>()},
    };
    return cases;
}

// The entries of two lists in the same places that differ, "saved -> read back".
std::vector<std::string> Changed(const std::vector<std::string>& saved, const std::vector<std::string>& read)
{
    std::vector<std::string> changed;
    for (size_t i = 0; i < std::max(saved.size(), read.size()); ++i) {
        const std::string before = i < saved.size() ? saved[i] : "<none>";
        const std::string after = i < read.size() ? read[i] : "<none>";
        if (before != after)
            changed.push_back(before + " -> " + after);
    }
    return changed;
}

class SceneMembersRoundTripTest : public gametest::GameHarness {
protected:
    // The attributes of the scene element in the profile file, in their order.
    std::vector<std::string> SavedElement(const std::string& element)
    {
        // Parsed anew from disk, so the result shows what was written to the file and not what the
        // app's save document holds in memory.
        TiXmlDocument doc;
        if (!doc.LoadFile(profile.c_str()) || !doc.RootElement())
            return {"<no profile>"};
        // For "Screen_1_1" this looks under the root for Screen_1_1_State and then for Screen_1_1
        // inside it.
        TiXmlElement* state = doc.RootElement()->FirstChildElement((element + "_State").c_str());
        return scenetest::AttributesOf(state ? state->FirstChildElement(element.c_str()) : nullptr);
    }
};

TEST_F(SceneMembersRoundTripTest, EverySavedMemberComesBackFromTheProfileFile)
{
    StartSilent();
    for (const RoundTripCase& c : Cases()) {
        // Adds the element's name to any failure in this round. A failed ASSERT ends the whole
        // test, while a failed EXPECT lets the remaining scenes run.
        SCOPED_TRACE(c.element);
        TGameScreen* scene = app->GetScene(c.state);
        ASSERT_NE(scene, nullptr);
        MemberWalk marking(true);
        // Marking comes before the save, so the notes and the saved state describe the same
        // values.
        c.walk(*scene, marking);
        scene->SaveState();
        ASSERT_TRUE(app->m_SaveDoc.SaveToFile(profile));
        const std::vector<std::string> saved = SavedElement(c.element);
        // Without this check a scene that wrote no attributes would pass the last comparison, as
        // two empty lists do not differ.
        ASSERT_FALSE(saved.empty());

        // New scenes carry new-game values, so a mark can only come back through the file. The
        // earlier scene pointer is not used past this point; the scene is fetched again by its
        // state.
        app->CreateScenes();
        ASSERT_TRUE(app->m_SaveDoc.LoadFromFile(profile));
        TGameScreen* readBack = app->GetScene(c.state);
        ASSERT_NE(readBack, nullptr);
        // The state has to be read before the second walk, which would otherwise note the values
        // of a new scene.
        readBack->GetHiddenObjectGame()->LoadState(true);
        MemberWalk reading(false);
        c.walk(*readBack, reading);
        // Comparing the differences with an empty list makes a failure print just the members that
        // changed, with both values.
        EXPECT_EQ(Changed(marking.Notes(), reading.Notes()), std::vector<std::string>{});

        // Saving the restored scene again also covers attributes that no walk notes: a value
        // written but not read back would differ from the first element here.
        readBack->SaveState();
        ASSERT_TRUE(app->m_SaveDoc.SaveToFile(profile));
        EXPECT_EQ(Changed(saved, SavedElement(c.element)), std::vector<std::string>{});
    }
}

} // namespace
