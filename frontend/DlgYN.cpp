/*
 * Shows the yes/no dialog and passes the answer on. The constructor registers the handlers under
 * the names in kCallbackNames, Show keeps the caller's two callbacks and loads the layout, and a
 * click on yes or no ends in Answer, which closes the layout and runs the matching callback.
 */
#include "frontend/DlgYN.h"

#include "frontend/FrontEndUtil.h"
#include "layout/hxRegisterCallback.h"
#include "layout/hxWidget.h"

namespace {

constexpr const char* kLayout = "screen\\YesNo\\layout.xml";
// Paired by position with the handlers array in the constructor; keep both in the same order.
constexpr const char* kCallbackNames[6] = {"YN_Yes",         "YN_No",          "YN_YesMouseEnter",
                                           "YN_YesMouseLeave", "YN_NoMouseEnter", "YN_NoMouseLeave"};

} // namespace

TDlgYN::TDlgYN()
{
    using F = ThxFunctor<TDlgYN>;
    const F::MemberFn handlers[6] = {&TDlgYN::OnYes,      &TDlgYN::OnNo,      &TDlgYN::OnYesEnter,
                                     &TDlgYN::OnYesLeave, &TDlgYN::OnNoEnter, &TDlgYN::OnNoLeave};
    m_callbacks = hxRegisterCallback::Register(this, kCallbackNames, handlers);
}

TDlgYN::~TDlgYN() = default;

void TDlgYN::Show(int kind, const std::string& text, ThxFunctorBase* onYes, ThxFunctorBase* onNo)
{
    m_iKind = kind;
    m_pOnYes = onYes;
    m_pOnNo = onNo;
    Vyrn::LoadFrontLayout(kLayout, false);
    // Flag 0: the label looks the text up as a key of the common texts (a name shows as it is).
    if (hxWidget* label = Vyrn::FindFrontWidget("YN_Text"))
        label->SetValueByName("Text", text, 0);
    Vyrn::SetWidgetVisible("YN_Back1", true);
    // At most one of the three kind texts is shown; a kind outside 0 to 2 hides them all.
    Vyrn::SetWidgetVisible("YN_TextDelPlr", kind == 0);
    Vyrn::SetWidgetVisible("YN_TextExit", kind == 1);
    Vyrn::SetWidgetVisible("YN_TextTutorial", kind == 2);
    Vyrn::PlayAnimationWorkingRange("screen\\YesNo\\animation.xml", false, nullptr);
}

void TDlgYN::Answer(ThxFunctorBase* callback)
{
    Vyrn::PlayInterfaceClick();
    // Unloaded before the callback runs, so that a callback which changes the screen or asks again
    // does not find this layout still loaded.
    Vyrn::UnloadFrontLayout(kLayout);
    if (callback)
        callback->Invoke(nullptr);
}

void TDlgYN::OnYes(void*) { Answer(m_pOnYes.Get()); }
void TDlgYN::OnNo(void*) { Answer(m_pOnNo.Get()); }
void TDlgYN::OnYesEnter(void*) { Vyrn::SetLabelMouseOver("YN_YesText", true); }
void TDlgYN::OnYesLeave(void*) { Vyrn::SetLabelMouseOver("YN_YesText", false); }
void TDlgYN::OnNoEnter(void*) { Vyrn::SetLabelMouseOver("YN_NoText", true); }
void TDlgYN::OnNoLeave(void*) { Vyrn::SetLabelMouseOver("YN_NoText", false); }
