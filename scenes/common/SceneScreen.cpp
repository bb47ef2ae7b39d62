#include "scenes/common/SceneScreen.h"

#include "hogame/GameApp.h"
#include "hogame/MenuFadeOut.h"

namespace {

constexpr int kHintReadySound = 10;

} // namespace

TSceneScreen::TSceneScreen() = default;

TSceneScreen::~TSceneScreen() = default;

void TSceneScreen::OnHintReady() { PlayGameSound(kHintReadySound); }

bool TSceneScreen::CanCombineItems(hxWidget* item, hxWidget* other)
{
    return GameApp::CanCombineInventoryItems(item, other);
}

bool TSceneScreen::OnMouseDown(int x, int y, int button, int clickCount)
{
    return SceneMouseDown(*this, x, y, button, clickCount);
}

void TSceneScreen::OnExitToMenu() { FadeOutToMainMenu(); }

TZoomFrameEnd& TSceneScreen::KeepFrameEnd(std::unique_ptr<ThxFunctorBase> callback)
{
    m_frameEnds.push_back(std::make_unique<TZoomFrameEnd>(std::move(callback)));
    return *m_frameEnds.back();
}
