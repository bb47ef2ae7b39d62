// The pit under the carriage: its view, its search's list on the HUD and the reward with the two
// trailers that follow.
#include "files/LocTable.h"
#include "frontend/TTrailer.h"
#include "hogame/GameApp.h"
#include "scenes/common/SceneView.h"
#include "scenes/location34/TScreen_3_5_Shared.h"

using namespace mine;

namespace {

constexpr int kTrailerTrack = 4;
constexpr int kSearchTrack = 3;
constexpr const char* kRewards[] = {"inventory_map31", "inventory_map33", "inventory_map34", "inventory_d35y"};

// The pit grows from the carriage's target.
constexpr SceneView kZoom1View = {.frame = TZoomFrameKind::Zoom, .layout = kZoom1Layout, .blur = "zoom_1_blur",
                                  .x = 512.0f, .y = 384.0f, .layer = 0, .closeCallback = "S35_ZOOM1_CLOSE"};

void HideHud()
{
    if (gGameApp)
        gGameApp->m_Inventory.HideHud();
}

} // namespace

void TScreen_3_5::AddCarriageTarget()
{
    AddTargetObject("Target_Z0305", m_bCarriageDropped ? kZoomCursor : kHandCursor);
}

void TScreen_3_5::ShowZoom1(Open open, Animated animate)
{
    if (!ShowSceneView(ViewFrom(kZoom1View, ViewOriginAtCentre("Target_Z0305")), m_bZoom1, open, animate, true))
        return;
    if (!open) {
        m_zoom1.FinishFlyOuts();
        RefillObjectList();
        AddPlatesTarget();
        if (m_zoom1.m_iCurState == 0) {
            AddCarriageTarget();
        } else if (m_zoom1.m_iCurState == 1) {
            m_zoom1.m_iCurState = 2;
            // The pieces and the diamond are in the strip before the window shows, so a game saved
            // with the window up keeps them.
            if (m_pInventory) {
                for (int i = 0; i < 3; ++i)
                    m_pInventory->AddItem(gLocTable.GetHOItem("Map"), kRewards[i], 0, true, true);
                m_pInventory->AddItem(gLocTable.GetHOItem("Yellow Diamond"), kRewards[3], 0, true, true);
            }
            if (gGameApp)
                gGameApp->m_FoundWindow.Show({std::begin(kRewards), std::end(kRewards)},
                                             MakeCallback(this, &TScreen_3_5::OnZoom1FoundClosed));
        }
    } else {
        FinishFlyOuts();
        m_zoom1.RefillObjectList();
        RemoveTargetObject("Target_P0305");
        RemoveTargetObject("Target_Z0305");
    }
    RefreshVisuals();
    SetCursorKind(kArrowCursor);
}

void TScreen_3_5::OnZoom1Close(void*) { ShowZoom1(kClose, kAnimated); }

void TScreen_3_5::OnZoom1FoundClosed(void*)
{
    m_pTrailer0305B->Start(m_pTrailerBEnd.get());
    PlayMusic(kTrailerTrack);
    HideHud();
}

void TScreen_3_5::OnTrailerBDone(void*)
{
    m_pTrailer0305C->Start(m_pTrailerCEnd.get());
    PlayMusic(kTrailerTrack);
    HideHud();
}

void TScreen_3_5::OnTrailerCDone(void*)
{
    if (gGameApp)
        gGameApp->m_Inventory.SlideHudIn();
    PlayMusic(kSearchTrack);
}
