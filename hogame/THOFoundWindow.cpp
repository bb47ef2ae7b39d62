/*
 * Fills a window layout with the pictures of up to four named widgets, centred as a row on the
 * background, and waits for OK. Show loads the layout before it looks up any slot, and holds the
 * close callback until OnOkClick unloads the layout and runs it. The OK handlers are reached
 * through registered names, and m_bShown carries the open state between Show and OnOkClick.
 */
#include "hogame/THOFoundWindow.h"

#include "core/VyrnUtil.h"
#include "layout/AnimationContainer.h"
#include "layout/hxAnimationManager.h"
#include "layout/hxLayoutManager.h"
#include "layout/hxTextLabel.h"
#include "layout/hxWidget.h"
#include "sound/SoundEffects.h"

namespace {

const char* const kLayout = "screen\\SceneryObjectsFound\\layout.xml";
const char* const kBegin = "screen\\SceneryObjectsFound\\begin.xml";
const char* const kNames[] = {"SOF_OK", "SOF_MouseEnter", "SOF_MouseLeave"};
constexpr int kSlotSpacing = 112;
constexpr int kSlots = 4;
constexpr int kInterfaceClick = 3;

hxWidget* Find(const std::string& name) { return gLayoutManager ? gLayoutManager->FindWidget(name) : nullptr; }

} // namespace

THOFoundWindow::THOFoundWindow()
{
    using F = ThxFunctor<THOFoundWindow>;
    // Paired by position with kNames, so the two arrays must keep the same order.
    const F::MemberFn handlers[] = {&THOFoundWindow::OnOkClick, &THOFoundWindow::OnOkMouseEnter,
                                    &THOFoundWindow::OnOkMouseLeave};
    m_registered = hxRegisterCallback::Register(this, kNames, handlers);
}

THOFoundWindow::~THOFoundWindow() = default;

void THOFoundWindow::Show(const std::vector<std::string>& names, std::unique_ptr<ThxFunctorBase> onClose)
{
    m_pOnClose = std::move(onClose);
    if (gLayoutManager)
        gLayoutManager->LoadLayout(kLayout, true);
    if (gAnimationManager) {
        if (AnimationContainer* begin = gAnimationManager->GetAnimation(kBegin))
            begin->Play(begin->m_iWorkingStart, begin->m_iWorkingEnd, false, nullptr);
    }
    // Names past the fourth are ignored, and an empty list gives 0, which hides each slot.
    const int count = std::min(static_cast<int>(names.size()), kSlots);
    int left = 0;
    if (hxWidget* background = Find("sof_background")) {
        // With Left 0, Width 800 and three names the row starts at 0 + 400 - 168 = 232, so the
        // slots land at 232, 344 and 456.
        left = background->GetIntByName("Left") + background->GetIntByName("Width") / 2 - (count * kSlotSpacing) / 2;
    } else {
        DebugPrint("THOFoundWindow: no \"sof_background\"; the pictures start at the left edge\n");
    }
    // left grows in the loop header, so a slot passed over by continue still takes up its 112
    // units.
    for (int n = 1; n <= kSlots; ++n, left += kSlotSpacing) {
        hxWidget* slot = Find("sof_item" + std::to_string(n));
        if (!slot) {
            DebugPrint("THOFoundWindow: no slot \"sof_item%d\"\n", n);
            continue;
        }
        if (n > count) {
            slot->SetValueByName("Visible", "0", 0);
            continue;
        }
        hxWidget* item = Find(names[static_cast<size_t>(n - 1)]);
        if (!item)
            continue;
        std::string image;
        item->GetValueByName("Image", image);
        slot->SetValueByName("Visible", "1", 0);
        slot->SetValueByName("Image", image, 0);
        slot->SetValueByName("Left", std::to_string(left), 0);
    }
    m_bShown = true;
}

void THOFoundWindow::OnOkClick(void*)
{
    m_bShown = false;
    if (gGameSoundEffects)
        gGameSoundEffects->Stop(kInterfaceClick);
    if (gLayoutManager)
        gLayoutManager->UnloadLayout(kLayout);
    // The move empties the member before the call, so the callback may itself call Show with a new
    // callback without destroying the one that is running.
    if (std::unique_ptr<ThxFunctorBase> onClose = std::move(m_pOnClose))
        onClose->Invoke(nullptr);
    if (m_pInventory)
        m_pInventory->OpenPanel();
}

void THOFoundWindow::OnOkMouseEnter(void*)
{
    if (auto* label = dynamic_cast<hxTextLabel*>(Find("sof_oktext")))
        label->OnMouseEnter();
}

void THOFoundWindow::OnOkMouseLeave(void*)
{
    if (auto* label = dynamic_cast<hxTextLabel*>(Find("sof_oktext")))
        label->OnMouseLeave();
}
