// Puzzle 1_1b of the camp: the machete cuts the lianas off the bas-relief. Each liana falls when its
// drawn cut is traced with the mouse (the game's trace cycle, one path at a time); after the fifth the
// second cut-scene tells how to get into the temple.
#include <string>

#include "frontend/TTrailer.h"
#include "hogame/GameApp.h"
#include "hogame/THintManager.h"
#include "hogame/TInventory.h"
#include "hogame/TLocation1Hint.h"
#include "layout/AnimationContainer.h"
#include "layout/hxAnimationManager.h"
#include "layout/hxLayoutManager.h"
#include "layout/hxRegisterCallback.h"
#include "layout/hxWidget.h"
#include "scenes/common/SceneHelpers.h"
#include "scenes/location1/TScreen_1_1.h"
#include "sound/MusicPlayer.h"

namespace {

const char* const kMacheteAnim = "screen\\puzzle_1_1b\\machete.xml";
const char* const kGrassAnim = "screen\\Puzzle_1_1b\\grass.xml";
const char* const kSunAnim = "screen\\Puzzle_1_1b\\sun.xml";
const char* const kSkipName = "s_1_1_skip_puzzleB";
const char* const kHuman = "Puzzle11b_human_1";
// The trace may stray this far from the cut, measured at the guide's top-left corner.
constexpr int kLianaTolerance = 80;

std::string CutAnimation(int liana) { return "screen\\puzzle_1_1B\\m" + std::to_string(liana) + ".xml"; }
std::string CutPath(int liana) { return "Screen\\Puzzle_1_1b\\p_m" + std::to_string(liana) + ".xml"; }
std::string CutGuide(int liana) { return "Puzzle11b_m" + std::to_string(liana); }

void SetProp(const std::string& widget, const char* property, const char* value)
{
    if (!gLayoutManager)
        return;
    if (hxWidget* w = gLayoutManager->FindWidget(widget))
        w->SetValueByName(property, value, 0);
}

AnimationContainer* Animation(const std::string& file)
{
    return gAnimationManager ? gAnimationManager->GetAnimation(file) : nullptr;
}

// Plays over the working range; without the file the end callback goes uncalled.
void Play(const std::string& file, bool loop, std::unique_ptr<ThxFunctorBase> endCallback)
{
    if (AnimationContainer* a = Animation(file))
        a->Play(a->m_iWorkingStart, a->m_iWorkingEnd, loop, std::move(endCallback));
}

// Stops the animation when it has been loaded; its end callback goes uncalled.
void Stop(const std::string& file)
{
    if (!gAnimationManager)
        return;
    auto it = gAnimationManager->m_mapAnimations.find(file);
    if (it != gAnimationManager->m_mapAnimations.end())
        it->second->Stop();
}

THintManager* HintManager() { return gGameApp ? gGameApp->m_HintManager.get() : nullptr; }

} // namespace

void TScreen_1_1::OnPuzzleBClose(void*) { ShowPuzzleB(kClose, kAnimated); }

// The view's own steps, taken when the restore finds the view opened or closed since its last run
// (the view family re-applies the visuals after every open and close).
void TScreen_1_1::PuzzleBOpened()
{
    if (m_bMachettePut && !m_bLianSkipped && m_iCurLianGame < 6)
        if (THintManager* hints = HintManager())
            hints->StartSkipMode(kSkipName);
    Play(kGrassAnim, true, nullptr);
    Play(kSunAnim, true, nullptr);
    // The restore has already hidden the figure for the closed view; untaken, it shows again.
    UnhidePickableObject(kHuman);
    for (const PickableObject& record : m_PickableObjects)
        if (record.widgetName == kHuman && record.bVisible)
            SetProp(kHuman, "Visible", "1");
}

void TScreen_1_1::PuzzleBClosed()
{
    if (m_bMachettePut)
        if (THintManager* hints = HintManager())
            hints->EndSkipMode();
    Stop(kGrassAnim);
    Stop(kSunAnim);
}

void TScreen_1_1::OnMacheteStencilClick()
{
    hxWidget* held = m_pCursor ? m_pCursor->GetAttachedWidget() : nullptr;
    if (!held) {
        ShowComment("There is something under this lianas, but I cannot see what.");
        return;
    }
    if (std::string(held->GetName()) != "inventory_machete")
        return;
    Play(kMacheteAnim, true, nullptr);
    m_bMachettePut = true;
    if (TLocation1Hint* hint = Location1Hint())
        hint->m_bMachetteUsedOnLianas = true;
    if (THintManager* hints = HintManager())
        hints->StartSkipMode(kSkipName);
    // The machete stays in the strip; the restore starts the first cut.
    RefreshVisuals();
}

void TScreen_1_1::StartLianaCut()
{
    if (!gGameApp)
        return;
    TTraectoryGameCycle& cycle = gGameApp->m_traectoryGames;
    const int n = m_iCurLianGame;
    cycle.Clear();
    cycle.AddGame("puzzleb_event_source", CutPath(n), CutGuide(n), false, kLianaTolerance, nullptr, true);
    cycle.m_bWaitForPress = true;
    cycle.Start(MakeFunctor(&TScreen_1_1::OnLianaTraced), MakeFunctor(&TScreen_1_1::OnLianaFailed));
    ShowComment("To cut down theese lianas I have to repeat those traectories.");
}

void TScreen_1_1::OnLianaFailed(void*) { ShowComment("Move is not accurate, lets try again."); }

void TScreen_1_1::OnLianaTraced(void*)
{
    Stop(kMacheteAnim);
    Play(CutAnimation(m_iCurLianGame), false, MakeFunctor(&TScreen_1_1::OnLianaCutEnd));
    m_iCurLianGame += 1;
    m_bLianCutPlaying = true;
    RefreshVisuals();
}

void TScreen_1_1::OnLianaCutEnd(void*)
{
    if (m_bLianSkipped)
        m_iCurLianGame = 6;
    if (m_iCurLianGame >= 6) {
        // All down: the bas-relief shows and the cut-scene tells how to get into the temple.
        // Its end brings the searching music and the HUD back.
        if (m_pTrailerB)
            m_pTrailerB->Start(TrailerEndCallback());
        if (THintManager* hints = HintManager())
            hints->EndSkipMode();
        if (auto* inventory = dynamic_cast<TInventory*>(m_pInventory))
            inventory->HideHud();
        if (gGameApp && gGameApp->m_pMusicPlayer)
            gGameApp->m_pMusicPlayer->PlayTrack(MUSIC_SEARCH2);
        if (TLocation1Hint* hint = Location1Hint())
            hint->m_bKnowHowToGetIntoPyramide = true;
    } else {
        Play(kMacheteAnim, true, nullptr);
        m_bLianCutPlaying = false;
    }
    RefreshVisuals();
}

void TScreen_1_1::OnSkipPuzzleB(void*)
{
    // A cut still falling would end the puzzle a second time: only the last cut's end counts.
    for (int liana = 1; liana <= 5; ++liana)
        Stop(CutAnimation(liana));
    m_bLianSkipped = true;
    Stop(kMacheteAnim);
    Play(CutAnimation(5), false, MakeFunctor(&TScreen_1_1::OnLianaCutEnd));
    RefreshVisuals();
    if (THintManager* hints = HintManager())
        hints->EndSkipMode();
}

void TScreen_1_1::RestorePuzzleBVisuals()
{
    if (m_bPuzzleB != m_bPuzzleBShown) {
        m_bPuzzleBShown = m_bPuzzleB;
        if (m_bPuzzleB)
            PuzzleBOpened();
        else
            PuzzleBClosed();
    }
    if (!m_bPuzzleB) {
        // The figure lies in the view: while the view is closed it is no pickable of the camp.
        for (const PickableObject& record : m_PickableObjects)
            if (record.widgetName == kHuman && !record.bHidden) {
                HidePickableObject(kHuman);
                RefreshObjectWidgets();
                break;
            }
        return;
    }
    const bool allCut = m_iCurLianGame >= 6 || m_bLianSkipped;
    SetProp("puzzleb_barelief_stencil", "Visible", "0");
    if (m_bMachettePut) {
        SetProp("puzzle11b_machete", "Color", "0xffffffff");
        SetProp("puzzleb_machete_stencil", "Visible", "0");
    }
    if (m_bMachettePut && !m_bLianCutPlaying && !allCut)
        StartLianaCut();
    // The lianas already cut, each with its guide.
    static const char* const kCut[5][3] = {
        {"puzzle11b_l2_1", nullptr, nullptr},
        {"puzzle11b_l2_2", nullptr, nullptr},
        {"puzzle11b_l1_1", "puzzle11b_l1_2", nullptr},
        {"puzzle11b_l3_1", "puzzle11b_l3_2", "puzzle11b_l4_1"},
        {"puzzle11b_l5_1", "puzzle11b_l6_1", "puzzle11b_machete"},
    };
    for (int liana = 1; liana <= 5; ++liana) {
        if (m_iCurLianGame <= liana)
            break;
        for (const char* picture : kCut[liana - 1])
            if (picture)
                SetProp(picture, "Color", "0x00ffffff");
        SetProp(CutGuide(liana), "Visible", "0");
        if (liana == 5)
            SetProp("puzzleb_barelief_stencil", "Visible", "1");
    }
    if (allCut)
        SetProp("puzzleb_event_source", "Visible", "0");
}
