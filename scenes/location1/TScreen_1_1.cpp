#include "scenes/location1/TScreen_1_1.h"

#include "frontend/TTrailer.h"
#include "hogame/GameApp.h"
#include "hogame/TBoxBoxGame.h"
#include "layout/hxRegisterCallback.h"

const char* const TScreen_1_1::kCallbackNames[20] = {
    "S11_SLEFT_CLICK",       "S11_SLEFT_ENTER",     "S11_SLEFT_LEAVE",     "S11_SRIGHT_CLICK",
    "S11_SRIGHT_ENTER",      "S11_SRIGHT_LEAVE",    "S11_PUZZLEA_CLOSE",   "S11_PUZZLEB_CLOSE",
    "S11_PUZZLEC_CLOSE",     "P11C_PUZZLEBLOCKINSERT", "P11C_PUZZLEBLOCK", "s_1_1_skip_puzzleA",
    "s_1_1_skip_puzzleB",    "s_1_1_skip_puzzleC1", "s_1_1_skip_puzzleC2", "S11_ZOOM1_CLOSE",
    "S11_ZOOM2_CLOSE",       "S11_mouse_drag",      "S11_mouse_down",      "S11_mouse_up",
};

TScreen_1_1::TScreen_1_1()
{
    m_pBoxGame = new TBoxBoxGame<6>();
    m_pTrailerA = new TTrailer(STATE_SCREEN_1_1, 1011, "screen\\Trailer0101A", false);
    m_pTrailerB = new TTrailer(STATE_SCREEN_1_1, 1012, "screen\\Trailer0101B", false);
    m_Panorama.mStiffness = 4.0f;
    m_Panorama.mDamping = 4.0f;
    m_Panorama.mRestDistance = 0.001f;
    m_Panorama.mRestSpeed = 1e10f;
    m_Panorama.mStopAtCrossing = true;
    RegisterCallbacks();
}

TScreen_1_1::~TScreen_1_1()
{
    UnregisterCallbacks();
    delete m_pTrailerA;
    delete m_pTrailerB;
    delete m_pBoxGame;
}

void TScreen_1_1::RegisterCallbacks()
{
    using Fn = void (TScreen_1_1::*)(void*);
    static constexpr Fn kHandlers[20] = {
        &TScreen_1_1::OnScrollLeftClick,  &TScreen_1_1::OnScrollLeftEnter,  &TScreen_1_1::OnScrollLeftLeave,
        &TScreen_1_1::OnScrollRightClick, &TScreen_1_1::OnScrollRightEnter, &TScreen_1_1::OnScrollRightLeave,
        &TScreen_1_1::OnPuzzleAClose,     &TScreen_1_1::OnPuzzleBClose,     &TScreen_1_1::OnPuzzleCClose,
        &TScreen_1_1::OnLockPartInsert,   &TScreen_1_1::OnMosaicBlockClick, &TScreen_1_1::OnSkipPuzzleA,
        &TScreen_1_1::OnSkipPuzzleB,      &TScreen_1_1::OnSkipMosaic,       &TScreen_1_1::OnSkipCrossBeams,
        &TScreen_1_1::OnZoom1Close,       &TScreen_1_1::OnZoom2Close,       &TScreen_1_1::OnBackMouseDrag,
        &TScreen_1_1::OnBackMouseDown,    &TScreen_1_1::OnBackMouseUp,
    };
    for (int i = 0; i < 20; ++i) {
        m_NamedCallbacks.push_back(std::make_unique<ThxFunctor<TScreen_1_1>>(this, kHandlers[i]));
        hxRegisterCallback::Register(kCallbackNames[i], m_NamedCallbacks.back().get());
    }
}

// A name another object took first stays that object's.
void TScreen_1_1::UnregisterCallbacks()
{
    auto& registry = hxRegisterCallback::GetRegistry();
    for (size_t i = 0; i < m_NamedCallbacks.size(); ++i) {
        auto it = registry.find(kCallbackNames[i]);
        if (it != registry.end() && it->second == m_NamedCallbacks[i].get())
            hxRegisterCallback::Unregister(kCallbackNames[i]);
    }
    m_NamedCallbacks.clear();
}

ThxFunctorBase* TScreen_1_1::MakeFunctor(void (TScreen_1_1::*fn)(void*))
{
    return new ThxFunctor<TScreen_1_1>(this, fn);
}

// ---- still to come ----
bool TScreen_1_1::MakeHint() { return false; }
void TScreen_1_1::OnHintReady() {}
void TScreen_1_1::OnObjectClick(void* info) { THiddenObjectGame::OnObjectClick(info); }
void TScreen_1_1::LoadState(bool) {}
void TScreen_1_1::OnTargetClick(hxWidget*) {}
void TScreen_1_1::OnPickableObjectClick(hxWidget* widget, PickableObject* record)
{
    THiddenObjectGame::OnPickableObjectClick(widget, record);
}
void TScreen_1_1::OnUsableObjectClick(hxWidget* widget) { THiddenObjectGame::OnUsableObjectClick(widget); }
void TScreen_1_1::OnAllObjectsFound() {}
bool TScreen_1_1::CanCombineItems(hxWidget* item, hxWidget* other)
{
    return GameApp::CanCombineInventoryItems(item, other);
}
std::vector<std::string> TScreen_1_1::ListResourceFolders(bool) { return {}; }
void TScreen_1_1::Enter() {}
void TScreen_1_1::Update() {}
void TScreen_1_1::SaveState() {}
bool TScreen_1_1::OnMouseDown(int, int, int, int) { return false; }
bool TScreen_1_1::OnMouseUp(int, int, int, int) { return false; }
void TScreen_1_1::Leave() {}
void TScreen_1_1::GoBack() {}
void TScreen_1_1::ShowTask() {}
void TScreen_1_1::OnExitToMenu() {}
void TScreen_1_1::WriteSceneElement(TiXmlElement*) {}
void TScreen_1_1::ReadSceneElement(TiXmlElement*, bool) {}
void TScreen_1_1::RestoreVisuals() {}
void TScreen_1_1::StartTentBuilding(void*) {}
void TScreen_1_1::StartHiddenObjectSearch() {}
void TScreen_1_1::LeaveToState(GameState) {}
void TScreen_1_1::OnFadeOutToScreen_1_2(void*) {}
void TScreen_1_1::OnFadeOutToScreen_1_3(void*) {}
void TScreen_1_1::OnFadeOutToScreen_1_5(void*) {}
void TScreen_1_1::ShowComment(const char*) {}
int TScreen_1_1::SceneCurState(GameState) { return 0; }
void TScreen_1_1::BindScrollCallbacks(bool) {}
void TScreen_1_1::PointAtWidget(std::string, std::string) {}
void TScreen_1_1::ScrollStep(float) {}
float TScreen_1_1::ScrollRange() const { return 0.0f; }
void TScreen_1_1::OnScrollLeftClick(void*) {}
void TScreen_1_1::OnScrollLeftEnter(void*) {}
void TScreen_1_1::OnScrollLeftLeave(void*) {}
void TScreen_1_1::OnScrollRightClick(void*) {}
void TScreen_1_1::OnScrollRightEnter(void*) {}
void TScreen_1_1::OnScrollRightLeave(void*) {}
void TScreen_1_1::OnBackMouseDown(void*) {}
void TScreen_1_1::OnBackMouseDrag(void*) {}
void TScreen_1_1::OnBackMouseUp(void*) {}
void TScreen_1_1::SetStencilsForTent() {}
void TScreen_1_1::PlaceTentPart(const char*, const char*) {}
