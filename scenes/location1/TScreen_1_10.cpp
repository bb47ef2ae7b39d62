/*
 * Plays a puzzle in which bananas lure a monkey from column to column until a stela has sunk far
 * enough to free the sun disc. A click on a free column with a banana on the cursor starts four
 * animations, each started by the end callback of the one before, and the last callback settles
 * the move. A dead end or the last banana spent too early starts a second chain, which walks
 * m_currentPath backwards to column 0. Both chains share the positions, visited flags, used
 * bananas and stela step, and RefreshVisuals redraws the widgets from these. The graph has to be
 * built before a saved state is read, because loading fills and indexes its vertices.
 */
#include "scenes/location1/TScreen_1_10.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "files/LocTable.h"
#include "hogame/GameApp.h"
#include "hogame/MenuFadeOut.h"
#include "hogame/THintManager.h"
#include "hogame/THintWindow.h"
#include "hogame/TLocation1Hint.h"
#include "layout/AnimationContainer.h"
#include "layout/hxAnimationManager.h"
#include "layout/hxLayoutManager.h"
#include "scenes/common/SceneFrame.h"
#include "scenes/common/SceneHelpers.h"
#include "scenes/common/SceneState.h"
#include "scenes/location1/TScreen_1_10_Paths.h"

namespace {

constexpr const char* kTextGroup = "screen_1_10";
constexpr SceneRow kRow = {.name = "Screen_1_10",
                           .textGroup = kTextGroup,
                           .parent = STATE_SCREEN_1_8,
                           .neighbours = {STATE_SCREEN_1_8},
                           .mainLayout = "screen\\Screen_1_10\\layout.xml",
                           .zoomFrames = true,
                           .layerRects = true};

constexpr const char* kAnimationFolder = "screen\\screen_1_10\\";
constexpr const char* kBananaPlace = "!banana_target";
// kBananaPlace begins with this prefix too, so OnTargetClick has to compare the whole place name
// before it searches for the prefix.
constexpr const char* kBananaPrefix = "!banana";
constexpr const char* kBananaItem = "inventory_banana5";
constexpr const char* kSkipCallback = "s_1_10_skip";
constexpr const char* kStela = "main_column";
constexpr const char* kDisc = "sun_disk";
constexpr const char* kDiscItem = "inventory_sun_disc";
constexpr const char* kOpaque = "0xffffffff";
constexpr const char* kClear = "0x00000000";
constexpr int kGlideFrames = 25;
constexpr int kIntProperty = 3;
constexpr int kActionCursor = 2;
constexpr int kHandCursor = 14;
constexpr int kBackCursor = 5;
// Doubles as "no edge" in FindEdge and as "shown nowhere" in MonkeyShownAt.
constexpr int kNoVertex = -1;

// Indexed by the stela's step, 0 at the top and 5 where the disc is free. Step 3, for example,
// puts the stela at Left -8 and Top 189.
constexpr int kStelaLeft[TScreen_1_10::kLastStep + 1] = {-45, -37, -25, -8, 11, 28};
constexpr int kStelaTop[TScreen_1_10::kLastStep + 1] = {-1, 55, 112, 189, 281, 403};

using stela::kColumnPaths;
using stela::PathEnd;

// AnimationFile("b", 3, "_apear") gives "screen\screen_1_10\b3_apear.xml"; the spelling of the
// suffix is part of the file name.
std::string AnimationFile(const char* kind, int i, const char* suffix)
{
    return std::string(kAnimationFolder) + kind + std::to_string(i) + suffix + ".xml";
}

AnimationContainer* Animation(const std::string& name)
{
    return gAnimationManager ? gAnimationManager->GetAnimation(name) : nullptr;
}

THintManager* Hints() { return gGameApp ? gGameApp->m_HintManager.get() : nullptr; }

// The cast gives null when the stored hint object is of another type, so callers test the result
// before using it.
TLocation1Hint* LocationHints()
{
    return gGameApp ? dynamic_cast<TLocation1Hint*>(gGameApp->m_pLocation1Hint.get()) : nullptr;
}

// A widget's position as the whole number the glide's keys take.
std::string WidgetPosition(const char* widget, const char* property)
{
    // A widget that is not found counts as position 0. Rounding goes to the nearest whole number,
    // so 27.6 becomes "28" where a plain cast would give "27".
    hxWidget* found = gLayoutManager ? gLayoutManager->FindWidget(widget) : nullptr;
    return std::to_string(static_cast<int>(std::lround(found ? found->GetFloatByName(property) : 0.0f)));
}

bool IsColumn(int v) { return v >= 0 && v < TScreen_1_10::kColumns; }

} // namespace

TScreen_1_10::TScreen_1_10() : TLocationScreen(kRow, LocationEntry::Location1)
{
    using Fn = ThxFunctor<TScreen_1_10>::MemberFn;
    // The skip button finds its handler by name: this is the same string that StartSkipMode gets
    // when the bananas are laid down. Names and handlers are paired by index.
    static constexpr const char* kCallbackNames[1] = {kSkipCallback};
    static constexpr Fn kHandlers[1] = {&TScreen_1_10::OnSkip};
    m_namedCallbacks = hxRegisterCallback::Register(this, kCallbackNames, kHandlers);
}

TScreen_1_10::~TScreen_1_10()
{
    // An animation may outlive this screen, and its end callback would then call into a destroyed
    // object.
    if (gAnimationManager)
        gAnimationManager->DropEndCallbacksOf(this);
}

// Clears all three containers first, so a second call does not double the graph. Every vertex
// comes out unvisited, and its index in m_vertices is the column number that edges, the path and
// the saved state use.
void TScreen_1_10::BuildGraph()
{
    m_monkeyEdges.clear();
    m_vertices.clear();
    m_adjacency.clear();
    for (int i = 0; i < kColumns; ++i) {
        MonkeyVertex vertex;
        vertex.targetName = "l-" + std::to_string(i);
        vertex.bananaAppear = AnimationFile("b", i, "_apear");
        vertex.bananaDisappear = AnimationFile("b", i, "_hide");
        vertex.monkeyAppear = AnimationFile("m", i, "_apear");
        vertex.monkeyDisappear = AnimationFile("m", i, "_hide");
        AddTargetObject(vertex.targetName, kActionCursor);
        PlaySceneAnimation(AnimationFile("m", i, ""), true);
        m_vertices.push_back(vertex);
    }
    for (int n = 1; n <= 5; ++n)
        PlaySceneAnimation(AnimationFile("f", n, "loop"), true);
    for (int v = 0; v < kColumns; ++v) {
        // The order of the offer and the order of the edges differ for some columns, so the two
        // lists are kept apart. Saved edge animations are keyed by edge index, so a change to the
        // edge order would attach them to other paths.
        m_adjacency.push_back(kColumnPaths[v].offer);
        // Paths between columns 1 to 11 are entered from both ends, so lamp 1 appears as 1 to 4
        // and as 4 to 1 with the same animation file. The two paths out of column 0 have no way
        // back, so a move cannot return the monkey there.
        for (const PathEnd& end : kColumnPaths[v].edges) {
            MonkeyEdge edge;
            edge.from = v;
            edge.to = end.to;
            // Light 0 marks a plain path. Its animation name stays empty, and the rest of the code
            // tells plain from lit by that.
            if (end.light) {
                edge.animation = AnimationFile("f", end.light, "l");
                edge.lightWidget = "f" + std::to_string(end.light) + "light";
            }
            m_monkeyEdges.push_back(edge);
        }
    }
    std::copy(std::begin(kStelaLeft), std::end(kStelaLeft), m_statueLeft);
    std::copy(std::begin(kStelaTop), std::end(kStelaTop), m_statueTop);
}

void TScreen_1_10::AddRecords()
{
    AddTargetObject("Target_Back", kBackCursor);
    for (const char* coin : {"hint_coin", "hint_coin_3", "hint_coin_4", "hint_coin_5"})
        AddHintObject(coin, true, false);
    KeepRandomHiddenObjects(8);
    AddPickableObject("ladder", "inventory_ladder", LOC_GET_SCRSTRING("Inventory", "Ladder"), true, false);
    AddTargetObject(kBananaPlace, kActionCursor);
}

// The monkey's path and the stela's places, built anew before the saved state is read.
void TScreen_1_10::CloseViews() { BuildGraph(); }

void TScreen_1_10::StartAmbience() { StartLocation1Ambience(m_AmbientSounds); }

void TScreen_1_10::AfterEntry() { RefreshVisuals(); }

void TScreen_1_10::Update()
{
    m_AmbientSounds.Update();
    UpdateStencils();
}

void TScreen_1_10::OnAllObjectsFound() { EndHiddenObjectPhase(*this); }

void TScreen_1_10::ShowTask()
{
    const std::vector<std::string> lines = {
        LOC_GET_SCRSTRING(kTextGroup,
                          "I need to get sun disk. I should use bananas to force monkey to reach the gates in front."),
        LOC_GET_SCRSTRING(kTextGroup, "When monkey steps over the orange button stela moves down."),
        LOC_GET_SCRSTRING(kTextGroup, "When monkey steps over red skull stela moves up..."),
    };
    if (THintWindow* window = GameHintWindow())
        window->ShowTaskWindow(lines, true);
}

bool TScreen_1_10::MakeHint()
{
    if (HintHiddenObject() || HintPickableObject())
        return true;
    // Once the disc has been picked up the text points to the pyramid, otherwise to the monkey.
    // The flag lives in the location's hint object and is set in OnPickableObjectClick.
    const TLocation1Hint* location = LocationHints();
    if (location && location->m_bGotSunDisk)
        ShowHintWindowText(LOC_GET_SCRSTRING(kTextGroup, "As I've got a sun disk I can try to enter the pyramid."));
    else
        ShowHintWindowText(LOC_GET_SCRSTRING(
            kTextGroup, "This monkey could help me, but monkeys doesn't like people, they like bananas."));
    return false;
}

void TScreen_1_10::OnPickableObjectClick(hxWidget* widget, PickableObject* record)
{
    // The disc is recognised by its inventory widget, which FreeTheDisc gives it, so the ladder
    // passes through without setting the flag.
    if (record && record->invWidgetName == kDiscItem)
        if (TLocation1Hint* location = LocationHints())
            location->m_bGotSunDisk = true;
    THiddenObjectGame::OnPickableObjectClick(widget, record);
}

void TScreen_1_10::OnTargetClick(hxWidget* widget)
{
    if (!widget)
        return;
    const std::string name = widget->GetName();
    if (name == "Target_Back") {
        // The monkey's walk home is not left half done.
        if (!m_bFailDisappearPlaying)
            FadeOutToState(STATE_SCREEN_1_8);
        return;
    }
    if (name == kBananaPlace) {
        // Anything but the right item in hand gives the comment and changes nothing. The item is
        // used up and the place removed only after this test.
        if (HeldItemFor(*this, {kBananaItem}) != ItemOnTarget::Right) {
            ShowHintWindowText(LOC_GET_SCRSTRING(kTextGroup, "Nice place for bananas."));
            return;
        }
        UseUpHeldItem(*this);
        RemoveTargetObject(kBananaPlace);
        if (THintManager* hints = Hints())
            hints->StartSkipMode(kSkipCallback);
        // The five bananas become targets of their own, "!banana1" to "!banana5". The digit at the
        // end is what ClickColumn later reads to know which one was spent.
        for (int k = 1; k <= kBananas; ++k)
            AddTargetObject(kBananaPrefix + std::to_string(k), kHandCursor);
        m_bananasInstalled = true;
        RefreshVisuals();
        return;
    }
    if (name.find(kBananaPrefix) != std::string::npos) {
        // The banana is only picked up here. It counts as used when a column accepts it, so
        // carrying it around or clicking a wrong column costs nothing.
        if (m_pCursor)
            m_pCursor->AttachWidget(widget, 2, false);
        return;
    }
    ClickColumn(widget);
}

// ---- the monkey's path ----

std::vector<int> TScreen_1_10::GetFreeNeighbours(int v) const
{
    std::vector<int> free;
    if (v < 0 || v >= static_cast<int>(m_adjacency.size()))
        return free;
    for (int to : m_adjacency[static_cast<size_t>(v)])
        if (!m_vertices[static_cast<size_t>(to)].visited)
            free.push_back(to);
    return free;
}

int TScreen_1_10::FindVertex(const std::string& name) const
{
    for (size_t i = 0; i < m_vertices.size(); ++i)
        if (m_vertices[i].targetName == name)
            return static_cast<int>(i);
    return kNoVertex;
}

// Matches a path in either direction and returns the first one stored. FindEdge(4, 1) gives index
// 3, the entry from 1 to 4, which carries the same lamp as its reverse.
int TScreen_1_10::FindEdge(int a, int b) const
{
    for (size_t j = 0; j < m_monkeyEdges.size(); ++j) {
        const MonkeyEdge& edge = m_monkeyEdges[j];
        if ((edge.from == a && edge.to == b) || (edge.from == b && edge.to == a))
            return static_cast<int>(j);
    }
    return kNoVertex;
}

void TScreen_1_10::ClickColumn(hxWidget* widget)
{
    const int n = FindVertex(widget->GetName());
    if (n == kNoVertex)
        return;
    hxWidget* held = m_pCursor ? m_pCursor->GetAttachedWidget() : nullptr;
    if (!held)
        return;
    const std::string banana = held->GetName();
    if (banana.find(kBananaPrefix) == std::string::npos || banana.empty())
        return;
    // The last character gives the index: "!banana3" ends in '3', and '3' - '1' is 2. The range
    // test below turns away names that end in anything but 1 to 5.
    const int k = banana.back() - '1';
    // The monkey is walking home: the columns wait for it, as the way back does.
    if (k >= 0 && k < kBananas && !m_bFailDisappearPlaying) {
        // Only a free neighbour of the monkey's present column takes the banana. A click on any
        // other column leaves the banana unused and starts no move.
        const std::vector<int> free = GetFreeNeighbours(m_currentPosition);
        if (std::find(free.begin(), free.end(), n) != free.end()) {
            m_bananaUsed[k] = true;
            StartMonkeyMove(n);
        }
    }
    RefreshVisuals();
}

void TScreen_1_10::Play(const std::string& animation, void (TScreen_1_10::*onEnd)(void*))
{
    PlaySceneAnimation(animation, false, onEnd ? MakeFunctor(onEnd) : nullptr);
}

// Shuts the columns for the length of a move. A second accepted click would overwrite
// m_newPosition while the chain still reads it.
void TScreen_1_10::SetColumnsIgnoreClicks(bool ignore)
{
    for (const MonkeyVertex& vertex : m_vertices)
        SetSceneProperty(vertex.targetName, "IgnoreMouseClicks", ignore ? "1" : "0");
}

// Only the goal is noted here. m_currentPosition keeps the old column until OnBananaDisappeared,
// because the callbacks between still need both ends of the move.
void TScreen_1_10::StartMonkeyMove(int n)
{
    m_newPosition = n;
    Play(m_vertices[static_cast<size_t>(n)].bananaAppear, &TScreen_1_10::OnBananaAppeared);
    SetColumnsIgnoreClicks(true);
}

// The banana lies on the new column, so the monkey now leaves the old one, which m_currentPosition
// still names.
void TScreen_1_10::OnBananaAppeared(void*)
{
    if (IsColumn(m_currentPosition))
        Play(m_vertices[static_cast<size_t>(m_currentPosition)].monkeyDisappear, &TScreen_1_10::OnMonkeyDisappeared);
}

void TScreen_1_10::OnMonkeyDisappeared(void*)
{
    if (IsColumn(m_newPosition))
        Play(m_vertices[static_cast<size_t>(m_newPosition)].monkeyAppear, &TScreen_1_10::OnMonkeyAppeared);
}

// The monkey has arrived and the banana under it goes. The end of that animation settles the move.
void TScreen_1_10::OnMonkeyAppeared(void*)
{
    if (IsColumn(m_newPosition))
        Play(m_vertices[static_cast<size_t>(m_newPosition)].bananaDisappear, &TScreen_1_10::OnBananaDisappeared);
}

// Settles the move. The edge is looked up and the old column put on the path before
// m_currentPosition changes, since both steps need the column just left.
void TScreen_1_10::OnBananaDisappeared(void*)
{
    SetColumnsIgnoreClicks(false);
    // The puzzle was skipped while the monkey moved: it stays solved as it is.
    if (m_statuePosition >= kLastStep || !IsColumn(m_newPosition)) {
        RefreshVisuals();
        return;
    }
    const int edge = FindEdge(m_currentPosition, m_newPosition);
    if (edge != kNoVertex && !m_monkeyEdges[static_cast<size_t>(edge)].animation.empty()) {
        Play(m_monkeyEdges[static_cast<size_t>(edge)].animation, nullptr);
        // A lit path takes back the step that every move adds below, so the stela's step ends
        // unchanged: 2 goes to 1 and back to 2, while a plain path makes it 3. Five bananas for
        // five steps therefore leave room for plain paths only, such as 0, 2, 4, 7, 8, 11.
        --m_statuePosition;
    }
    m_currentPath.push_back(m_currentPosition);
    m_currentPosition = m_newPosition;
    m_vertices[static_cast<size_t>(m_currentPosition)].visited = true;
    ++m_statuePosition;
    MoveStatue();

    // The walk 0, 1, 4, 6, 3 ends here after four bananas: column 3 leads only to 1 and 6, and
    // both are visited. The step is set to 0 before MoveStatue, which reads it as the goal of the
    // glide.
    if (GetFreeNeighbours(m_currentPosition).empty() && m_statuePosition < kLastStep) {
        ShowHintWindowText(LOC_GET_SCRSTRING(kTextGroup, "Monkey came into deadlock."));
        m_statuePosition = 0;
        MoveStatue();
        StartRewind();
    }
    if (std::all_of(std::begin(m_bananaUsed), std::end(m_bananaUsed), [](bool used) { return used; }) &&
        m_statuePosition < kLastStep) {
        ShowHintWindowText(LOC_GET_SCRSTRING(kTextGroup, "No bananas left. Try again"));
        m_statuePosition = 0;
        MoveStatue();
        StartRewind();
    }
    if (m_statuePosition == kLastStep) {
        if (THintManager* hints = Hints())
            hints->EndSkipMode();
        ShowHintWindowText(LOC_GET_SCRSTRING(kTextGroup, "Puzzle solved!!!"));
        FreeTheDisc();
    }
    RefreshVisuals();
}

// Reached by a solved walk and by a skip. With the column targets gone no further move can begin,
// while the disc's widget stays hidden until the glide ends.
void TScreen_1_10::FreeTheDisc()
{
    AddPickableObject(kDisc, kDiscItem, LOC_GET_SCRSTRING("Inventory", "Sun disc"), true, false);
    for (const MonkeyVertex& vertex : m_vertices)
        RemoveTargetObject(vertex.targetName);
}

void TScreen_1_10::MoveStatue()
{
    if (!gAnimationManager)
        return;
    // The glide is made anew each time because its first key depends on where the stela stands
    // now. The old one is stopped and released before its name is used again.
    if (AnimationContainer* old = CachedSceneAnimation(kGlide)) {
        if (!old->m_bPaused)
            old->Stop();
        gAnimationManager->ReleaseAnimation(old);
    }
    const int step = std::clamp(m_statuePosition, 0, kLastStep);
    AnimationContainer* glide = gAnimationManager->CreateAnimation(kGlide);
    // Frame 0 holds the present position and frame 25 the goal, so a glide that replaces a running
    // one goes on from there without a jump.
    glide->SetKey(kStela, "Left", WidgetPosition(kStela, "Left"), kIntProperty, 0);
    glide->SetKey(kStela, "Left", std::to_string(m_statueLeft[step]), kIntProperty, kGlideFrames);
    glide->SetKey(kStela, "Top", WidgetPosition(kStela, "Top"), kIntProperty, 0);
    glide->SetKey(kStela, "Top", std::to_string(m_statueTop[step]), kIntProperty, kGlideFrames);
    glide->Play(0, kGlideFrames, false, MakeFunctor(&TScreen_1_10::OnStatueMoved));
}

void TScreen_1_10::OnStatueMoved(void*) { RefreshVisuals(); }

// Only lit paths have an animation to stop, so a plain or unknown pair returns early.
void TScreen_1_10::StopEdgeBetween(int a, int b)
{
    const int edge = FindEdge(a, b);
    if (edge == kNoVertex || m_monkeyEdges[static_cast<size_t>(edge)].animation.empty())
        return;
    if (AnimationContainer* animation = CachedSceneAnimation(m_monkeyEdges[static_cast<size_t>(edge)].animation))
        animation->Stop();
}

// Begins the walk home. The flag blocks the way back and new moves until EndRewind clears it. The
// monkey leaves by the same animation as in a move, but with the rewind's callback, so the chain
// runs backwards.
void TScreen_1_10::StartRewind()
{
    m_bFailDisappearPlaying = true;
    m_vertices[static_cast<size_t>(m_currentPosition)].visited = false;
    Play(m_vertices[static_cast<size_t>(m_currentPosition)].monkeyDisappear,
         &TScreen_1_10::OnRewindMonkeyDisappeared);
    if (!m_currentPath.empty())
        StopEdgeBetween(m_currentPath.back(), m_currentPosition);
    RefreshVisuals();
}

void TScreen_1_10::OnRewindMonkeyDisappeared(void*)
{
    if (m_currentPath.empty()) {
        EndRewind();
        return;
    }
    // The column is only looked at here and is popped when the monkey has shown itself on it. With
    // path 0, 2 and the monkey on 4, it leaves 4, appears on 2, leaves 2 and appears on 0.
    const int v = m_currentPath.back();
    m_vertices[static_cast<size_t>(v)].visited = false;
    Play(m_vertices[static_cast<size_t>(v)].monkeyAppear, &TScreen_1_10::OnRewindMonkeyAppeared);
    // The lamp between this column and the one before it goes out, which takes at least two
    // entries on the path.
    if (m_currentPath.size() > 1)
        StopEdgeBetween(m_currentPath[m_currentPath.size() - 2], v);
    RefreshVisuals();
}

void TScreen_1_10::OnRewindMonkeyAppeared(void*)
{
    if (m_currentPath.empty()) {
        RefreshVisuals();
        return;
    }
    const int v = m_currentPath.back();
    // Column 0 ends the walk wherever it turns up on the path. An attempt after a rewind begins
    // with 0 already stored and pushes another, so the path can start 0, 0.
    if (v == 0) {
        // Home: one start column is left, however many attempts began there.
        m_currentPath.assign(1, 0);
        m_currentPosition = 0;
        EndRewind();
        return;
    }
    m_vertices[static_cast<size_t>(v)].visited = false;
    Play(m_vertices[static_cast<size_t>(v)].monkeyDisappear, &TScreen_1_10::OnRewindMonkeyDisappeared);
    m_currentPath.pop_back();
    RefreshVisuals();
}

void TScreen_1_10::EndRewind()
{
    // The bananas come back only now that the monkey is home, and the refresh below needs the
    // cleared flags to show them.
    m_bFailDisappearPlaying = false;
    std::fill(std::begin(m_bananaUsed), std::end(m_bananaUsed), false);
    Update();
    RefreshVisuals();
}

void TScreen_1_10::OnSkip(void*)
{
    std::fill(std::begin(m_bananaUsed), std::end(m_bananaUsed), true);
    // Set before MoveStatue, which glides to this step. A move still under way runs on to
    // OnBananaDisappeared, which sees the last step and leaves the puzzle as solved.
    m_statuePosition = kLastStep;
    FreeTheDisc();
    MoveStatue();
    if (THintManager* hints = Hints())
        hints->EndSkipMode();
}

void TScreen_1_10::ResetAttempt()
{
    m_currentPosition = 0;
    m_newPosition = 0;
    for (MonkeyVertex& vertex : m_vertices)
        vertex.visited = false;
    // The path keeps a single 0, the same form a finished walk home leaves. The stela's step is
    // not touched here.
    m_currentPath.assign(1, 0);
    std::fill(std::begin(m_bananaUsed), std::end(m_bananaUsed), false);
    m_bFailDisappearPlaying = false;
}

// ---- the widgets ----

void TScreen_1_10::RefreshVisuals()
{
    RefreshObjectWidgets();
    SetSceneVisible(kBananaPlace, !m_bananasInstalled);
    for (int k = 1; k <= kBananas; ++k) {
        const bool shown = m_bananasInstalled && !m_bananaUsed[k - 1];
        const std::string banana = kBananaPrefix + std::to_string(k);
        SetSceneProperty(banana, "Color", shown ? kOpaque : kClear);
        SetSceneVisible(banana, shown);
    }
    // While the glide runs, the stela and the disc are skipped; OnStatueMoved refreshes again at
    // its end, so the disc appears only once the stela has arrived.
    if (!IsSceneAnimationPlaying(kGlide)) {
        const int step = std::clamp(m_statuePosition, 0, kLastStep);
        if (hxWidget* stela = gLayoutManager ? gLayoutManager->FindWidget(kStela) : nullptr) {
            stela->SetValueByName("Left", std::to_string(m_statueLeft[step]), 0);
            stela->SetValueByName("Top", std::to_string(m_statueTop[step]), 0);
        }
        const auto disc = std::find_if(m_PickableObjects.begin(), m_PickableObjects.end(),
                                       [](const PickableObject& o) { return o.widgetName == kDisc; });
        // Picked up means the record exists and is no longer visible. Without a record the disc
        // counts as not taken, but the step test still hides it until the puzzle is solved.
        const bool taken = disc != m_PickableObjects.end() && !disc->bVisible;
        SetSceneVisible(kDisc, m_statuePosition >= kLastStep && !taken);
        // Repeats the solved state for a loaded game as well, where BuildGraph has made the
        // columns targets again.
        if (m_statuePosition == kLastStep) {
            SetSceneProperty("disk_taken", "Color", kOpaque);
            std::fill(std::begin(m_bananaUsed), std::end(m_bananaUsed), true);
            for (const MonkeyVertex& vertex : m_vertices)
                RemoveTargetObject(vertex.targetName);
        }
    }
    // Column 0 is left out: no path leads to it, so a move never marks it visited.
    for (size_t i = 1; i < m_vertices.size(); ++i) {
        const MonkeyVertex& vertex = m_vertices[i];
        bool still = true;
        for (const std::string* animation :
             {&vertex.bananaAppear, &vertex.monkeyAppear, &vertex.bananaDisappear, &vertex.monkeyDisappear})
            still = still && !IsSceneAnimationPlaying(*animation);
        if (still)
            SetSceneProperty(vertex.targetName, "Color", vertex.visited ? kOpaque : kClear);
    }
    for (size_t j = 1; j < m_monkeyEdges.size(); ++j) {
        const MonkeyEdge& edge = m_monkeyEdges[j];
        if (edge.animation.empty() || IsSceneAnimationPlaying(edge.animation))
            continue;
        // The lamp shows when both ends of its path are visited. The test is the same from either
        // end, so the two entries of one path agree on their shared light.
        const bool lit = m_vertices[static_cast<size_t>(edge.from)].visited &&
                         m_vertices[static_cast<size_t>(edge.to)].visited;
        SetSceneProperty(edge.lightWidget, "Color", lit ? kOpaque : kClear);
    }
}

// ---- state element ----

TSceneScreen::MemberList TScreen_1_10::Members()
{
    // LoadSceneElement looks for the two position names in the list of values found out of range,
    // so renaming one here means renaming it there. The last column allowed is 11.
    return {{"m_statuePosition", &m_statuePosition, 0, 5},
            {"m_currentPosition", &m_currentPosition, StartsOver(0, kColumns - 1, 0)},
            {"m_newPosition", &m_newPosition, StartsOver(0, kColumns - 1, 0)},
            {"m_bananasInstalled", &m_bananasInstalled},
            {"m_bFailDisappearPlaying", &m_bFailDisappearPlaying}};
}

// The bananas used, the columns visited, the walk's animations and the path walked so far.
void TScreen_1_10::WriteOwn(XmlElementRef scene)
{
    WriteStateFlags(scene, "m_bananaUsed", m_bananaUsed, kBananas, 0);
    for (size_t i = 0; i < m_vertices.size(); ++i)
        WriteStateFlag(scene, ("MonkeyVisited" + std::to_string(i)).c_str(), m_vertices[i].visited);

    // The keys written here are read again by LoadSceneElement and MonkeyShownAt, so all three
    // must build them alike: "monkeyAppear4" is column 4.
    auto saveAnimation = [&](const std::string& file, const std::string& key) {
        if (AnimationContainer* animation = Animation(file))
            animation->SaveState(key, scene);
    };
    for (size_t i = 0; i < m_vertices.size(); ++i) {
        const std::string n = std::to_string(i);
        // Column 0 is never the goal of a move, so it has no banana animations to save.
        if (i >= 1) {
            saveAnimation(m_vertices[i].bananaAppear, "bananaAppear" + n);
            saveAnimation(m_vertices[i].bananaDisappear, "bananaDisappear" + n);
        }
        saveAnimation(m_vertices[i].monkeyAppear, "monkeyAppear" + n);
        saveAnimation(m_vertices[i].monkeyDisappear, "monkeyDisappear" + n);
    }
    for (size_t j = 0; j < m_monkeyEdges.size(); ++j)
        if (!m_monkeyEdges[j].animation.empty())
            saveAnimation(m_monkeyEdges[j].animation, "m_monkeyEdges" + std::to_string(j));

    XmlElementRef path = scene.AppendChild("CurrentPath");
    path.SetAttribute("Size", static_cast<int>(m_currentPath.size()));
    for (size_t k = 0; k < m_currentPath.size(); ++k)
        path.SetAttribute("Vertex" + std::to_string(k), m_currentPath[k]);
}

// Where the saved monkey is shown: on its column at rest and while the banana of its move appears, on
// the new column once it has gone from the old one; nowhere while it goes.
int TScreen_1_10::MonkeyShownAt(XmlElementRef scene) const
{
    auto savedPlaying = [&](const std::string& key) {
        XmlElementRef animation = scene.FirstChildElement(key.c_str());
        return animation && !ReadStateFlag(animation, "bPaused");
    };
    // The tests follow the order of the move. Saved on the way from 2 to 4, the monkey is on 2
    // while "bananaAppear4" plays, nowhere while "monkeyDisappear2" plays, and on 4 after that. A
    // missing or paused element counts as not playing.
    if (m_newPosition == m_currentPosition || savedPlaying("bananaAppear" + std::to_string(m_newPosition)))
        return m_currentPosition;
    if (savedPlaying("monkeyDisappear" + std::to_string(m_currentPosition)))
        return kNoVertex;
    return m_newPosition;
}

// The walk's animations resume by where the monkey stood, so the scene reads its element itself.
void TScreen_1_10::LoadSceneElement(XmlElementRef scene, bool sceneOnly)
{
    THiddenObjectGame::Load(scene, sceneOnly);
    const std::vector<std::string> outside = ReadMembers(scene);
    ReadStateFlags(scene, "m_bananaUsed", m_bananaUsed, kBananas, 0);
    for (MonkeyVertex& vertex : m_vertices)
        vertex.visited = false;

    // A damaged position leaves the walk's other numbers without a place: the attempt starts over.
    const bool positionsSound = std::none_of(outside.begin(), outside.end(), [](const std::string& name) {
        return name == "m_currentPosition" || name == "m_newPosition";
    });
    const int shownAt = positionsSound ? MonkeyShownAt(scene) : kNoVertex;
    // A walk home is not resumed: ResetAttempt finishes it below, so its visits and animations are
    // not read.
    if (positionsSound && m_currentPosition > 0 && !m_bFailDisappearPlaying) {
        for (size_t i = 0; i < m_vertices.size(); ++i) {
            m_vertices[i].visited = ReadStateFlag(scene, ("MonkeyVisited" + std::to_string(i)).c_str());
            if (sceneOnly)
                continue;
            auto resume = [&](const std::string& file, const std::string& key, void (TScreen_1_10::*onEnd)(void*)) {
                // Each animation gets its callback of the ordinary move again, so a move saved
                // halfway goes on to its end.
                if (AnimationContainer* animation = Animation(file))
                    animation->LoadState(scene, key, MakeFunctor(onEnd));
            };
            const std::string n = std::to_string(i);
            if (i >= 1) {
                resume(m_vertices[i].bananaAppear, "bananaAppear" + n, &TScreen_1_10::OnBananaAppeared);
                resume(m_vertices[i].bananaDisappear, "bananaDisappear" + n, &TScreen_1_10::OnBananaDisappeared);
            }
            // A column left in an earlier attempt keeps its old "disappear": where the monkey is shown now,
            // its "appear" is the later one and is laid over it.
            const bool shownHere = static_cast<int>(i) == shownAt;
            if (!shownHere)
                resume(m_vertices[i].monkeyAppear, "monkeyAppear" + n, &TScreen_1_10::OnMonkeyAppeared);
            resume(m_vertices[i].monkeyDisappear, "monkeyDisappear" + n, &TScreen_1_10::OnMonkeyDisappeared);
            if (shownHere)
                resume(m_vertices[i].monkeyAppear, "monkeyAppear" + n, &TScreen_1_10::OnMonkeyAppeared);
        }
    }
    // With sceneOnly the animations, the path and the redraw are left out, but damaged positions
    // still start the attempt over.
    if (sceneOnly) {
        if (!positionsSound)
            ResetAttempt();
        return;
    }
    for (size_t j = 0; j < m_monkeyEdges.size(); ++j)
        if (!m_monkeyEdges[j].animation.empty())
            if (AnimationContainer* animation = Animation(m_monkeyEdges[j].animation))
                animation->LoadState(scene, "m_monkeyEdges" + std::to_string(j), nullptr);

    m_currentPath.clear();
    bool pathSound = true;
    if (XmlElementRef path = positionsSound ? scene.FirstChildElement("CurrentPath") : XmlElementRef()) {
        const int size = ReadStateNumber(path, "Size", {0, kColumns});
        for (int k = 0; k < size; ++k) {
            const std::string key = "Vertex" + std::to_string(k);
            if (!path.Attribute(key))
                break;
            bool damaged = false;
            const int v = ReadStateNumber(path, key.c_str(), {0, kColumns - 1}, &damaged);
            // One damaged column spoils the whole path, because a later walk home would follow it
            // step by step.
            pathSound = pathSound && !damaged;
            m_currentPath.push_back(v);
        }
    }
    // A walk home saved half done is finished at once: the monkey is home and the bananas are back.
    if (!positionsSound || !pathSound || m_bFailDisappearPlaying)
        ResetAttempt();
    // Comes last, because it tells resting widgets from moving ones by the animations resumed
    // above.
    RefreshVisuals();
}
