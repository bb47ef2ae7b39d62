/*
 * Fixes the order in which the scenes of locations 3 and 4 handle a frame and a mouse press,
 * leaving hooks for each scene's own part. The constructor looks the map piece up once; Update and
 * OnMouseDown then work on it together with m_bMapUsed.
 */
#include "scenes/location34/Location34Screen.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/GameClock.h"
#include "core/VyrnUtil.h"
#include "hogame/GameApp.h"
#include "hogame/LocationTasks.h"
#include "layout/hxLayoutManager.h"
#include "scenes/common/Location3Map.h"
#include "scenes/common/SceneHelpers.h"
#include "scenes/common/SceneState.h"

TLocation34Screen::TLocation34Screen(const Location34Row& row)
    : TLocationScreen(row, LocationEntry::Locations3And4), m_pMapPiece(MapPieceOf(row.state))
{
}

void TLocation34Screen::OnAllObjectsFound() { EndHiddenObjectPhase(*this); }

std::vector<std::string> TLocation34Screen::LocationLayouts()
{
    if (IsLocation3())
        return {kLocation3MapLayout};
    return {};
}

void TLocation34Screen::Update()
{
    UpdateStencils();
    // This relies on the order of the state values: from 4_2 on a scene gets only its stencils
    // here, while 4_1 still reaches UpdateInState but skips both location 3 steps.
    if (Row().state >= STATE_SCREEN_4_2)
        return;
    if (IsLocation3())
        m_ambientSounds.Update();
    if (!gGameApp || gGameApp->m_iState != Row().state)
        return;
    UpdateInState();
    if (IsLocation3())
        DragMapPieces(m_pMapPiece, m_bMapUsed);
}

bool TLocation34Screen::OnMouseDown(int x, int y, int button, int clickCount)
{
    if (SearchTakesMouseDown() && HandleMouseDown(x, y))
        return true;
    if (OwnMouseDown(x, y, button))
        return true;
    // Laying the piece does not end the press, which still goes on to StripMouseDown.
    if (m_pMapPiece && TryLayMapPiece(*this, *m_pMapPiece, m_bMapUsed) && m_pMapPiece->refresh)
        RefreshVisuals();
    return StripMouseDown(*this, x, y, button, clickCount);
}

void SetZoomViewLayers(std::initializer_list<const char*> layouts, const char* layer,
                       std::initializer_list<const char*> blurs)
{
    SetZoomLayerRects();
    if (gLayoutManager)
        for (const char* layout : layouts)
            SetWidgetsProperty(gLayoutManager->GetLayoutWidgets(layout), "Layer", layer);
    // Blurs come last because one that belongs to a layout above has just been given the view's
    // layer.
    for (const char* blur : blurs)
        SetSceneProperty(blur, "Layer", "0");
}
