// The hut's hidden-object tutorial: five messages in the tutorial window, each closed by the action it
// asks for; the first and the fourth play a highlight over the scene. A skip in the window turns it
// off for good.
#include "hogame/GameApp.h"
#include "layout/AnimationContainer.h"
#include "scenes/common/SceneHelpers.h"
#include "scenes/location34/TScreen_3_2.h"

namespace {

constexpr const char* kFindHighlight = "screen\\screen_3_2\\tutorial_ho.xml";
constexpr const char* kDoorHighlight = "screen\\screen_3_2\\tutorial_ho_complex.xml";
constexpr int kFindMessage = 0;
constexpr int kDoorMessage = 3;
constexpr int kCoinMessage = 4;

bool TutorialDisabled() { return !gGameApp || gGameApp->m_TutorialWindow.m_bDisabled; }

// A highlight loops while its message is up and stops with any other.
void Highlight(const char* animation, bool on)
{
    if (on)
        PlaySceneAnimation(animation, true);
    else if (AnimationContainer* running = CachedSceneAnimation(animation))
        running->Stop();
}

} // namespace

void TScreen_3_2::ShowTutorialMessage()
{
    if (static_cast<unsigned>(m_iCurrentMessage) >= m_TutorialSteps.size() || TutorialDisabled())
        return;
    const TutorialStep& step = m_TutorialSteps[static_cast<size_t>(m_iCurrentMessage)];
    gGameApp->m_TutorialWindow.Show(nullptr, step.text, step.widget);
    Highlight(kFindHighlight, m_iCurrentMessage == kFindMessage);
    Highlight(kDoorHighlight, m_iCurrentMessage == kDoorMessage);
}

void TScreen_3_2::AdvanceTutorial()
{
    if (gGameApp && gGameApp->m_TutorialWindow.m_bOpened)
        gGameApp->m_TutorialWindow.Close();
    ++m_iCurrentMessage;
    ShowTutorialMessage();
}

// Only the first coin, and only at its message, moves the tutorial on; every coin is collected.
void TScreen_3_2::OnHintObjectClick(hxWidget* widget, HintObject* record)
{
    if (!record)
        return;
    if (!TutorialDisabled() && record->widgetName == "hint_1" && m_iCurrentMessage == kCoinMessage)
        AdvanceTutorial();
    TLocation34Screen::OnHintObjectClick(widget, record);
}
