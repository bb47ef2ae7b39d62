/*
 * Moves and lays the map pieces, working from the table of pieces and the widget attached to the
 * cursor. The drag step runs on each update and places the large piece under the pointer. The
 * laying step then compares that widget's position, not the pointer's, with the spot, so it relies
 * on the drag step having run while the piece was held.
 */
#include "scenes/common/Location3Map.h"

#include <cstdlib>

#include "hogame/GameApp.h"
#include "hogame/THiddenObjectGame.h"
#include "layout/hxLayoutManager.h"
#include "scenes/common/SceneHelpers.h"
#include "widgets/WidgetManager.h"

namespace {

constexpr int kTargetCursor = 2;
constexpr const char* kOpaque = "0xffffffff";
constexpr const char* kClear = "0x00ffffff";
constexpr const char* kItemMark = "inventory_map";
// Every piece is centred by the size of this one.
constexpr const char* kSizingPiece = "map_3_3";

hxWidget* Find(const std::string& name) { return gLayoutManager ? gLayoutManager->FindWidget(name) : nullptr; }

void SetColor(const std::string& name, const char* color)
{
    if (hxWidget* widget = Find(name))
        widget->SetValueByName("Color", color, 0);
}

} // namespace

const MapPiece* MapPieceOf(GameState owner)
{
    for (const MapPiece& piece : kMapPieces)
        if (piece.owner == owner)
            return &piece;
    return nullptr;
}

void DragMapPieces(const MapPiece* ownPiece, bool ownLaid)
{
    // Pieces are told apart by address, so ownPiece must point into kMapPieces, as MapPieceOf
    // returns it; a copy would be hidden even when laid. Null matches no piece.
    for (const MapPiece& piece : kMapPieces)
        if (!(ownLaid && &piece == ownPiece))
            SetColor(piece.widget, kClear);
    for (const MapPiece& piece : kMapPieces)
        SetColor(piece.item, kOpaque);

    hxWidget* held = gGameApp && gGameApp->m_pCursor ? gGameApp->m_pCursor->GetAttachedWidget() : nullptr;
    if (!held)
        return;
    const std::string name = held->GetName();
    if (name.find(kItemMark) == std::string::npos)
        return;
    // The last character links item to large piece: "inventory_map31" ends in 1 and gives
    // "map_3_1".
    hxWidget* large = Find(std::string("map_3_") + name.back());
    hxWidget* sizing = Find(kSizingPiece);
    if (!large || !sizing)
        return;
    // With a sizing width of 120 and the pointer at x 400, Left becomes 400 - 60 = 340.
    large->SetIntByName("Left", GetMouseX() - sizing->GetIntByName("Width") / 2, 0);
    large->SetIntByName("Top", SceneMouseY() - sizing->GetIntByName("Height") / 2, 0);
    large->SetValueByName("Color", kOpaque, 0);
    held->SetValueByName("Color", kClear, 0);
}

bool TryLayMapPiece(THiddenObjectGame& game, const MapPiece& piece, bool& mapUsed)
{
    hxWidget* held = game.m_pCursor ? game.m_pCursor->GetAttachedWidget() : nullptr;
    hxWidget* large = Find(piece.widget);
    if (!held || !large || std::string(held->GetName()) != piece.item)
        return false;
    // The reach itself is excluded: for a spot at Left 170, 121 to 219 is accepted, while 120 and
    // 220 are refused. Both axes must pass.
    if (std::abs(large->GetIntByName("Left") - piece.left) >= kMapLayingReach ||
        std::abs(large->GetIntByName("Top") - piece.top) >= kMapLayingReach)
        return false;
    if (piece.soundFirst && gGameApp)
        gGameApp->m_SoundEffects.PlayTaskDone();
    PlaySceneAnimation(piece.animation, false);
    if (!piece.soundFirst && gGameApp)
        gGameApp->m_SoundEffects.PlayTaskDone();
    if (game.m_pInventory)
        game.m_pInventory->RemoveItem(piece.item);
    mapUsed = true;
    game.AddTargetObject(piece.target, kTargetCursor);
    return true;
}

int SceneMouseY()
{
    Vyrn::WidgetManager* manager = gGameApp ? gGameApp->GetWidgetManager() : nullptr;
    return manager ? manager->m_iMouseY : 0;
}
