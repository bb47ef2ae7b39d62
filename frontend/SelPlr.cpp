/*
 * Fills a list with the names of the profile documents and carries out the player's choice on it.
 * The list widget itself holds the names, and the selected line says which player OK, Edit and
 * Delete act on. New and Edit only open the login held by the menu; its result comes back through
 * OnLoginDone, which changes the files and the list. Delete likewise waits for the yes/no dialog
 * before OnDeleteConfirmed removes anything. OK hands the name to the login and has the scenes
 * created again.
 */
#include "frontend/SelPlr.h"

#include "core/ValueUtil.h"
#include "frontend/FrontEndUtil.h"
#include "frontend/Menu.h"
#include "frontend/ProfileFolder.h"
#include "hogame/GameApp.h"
#include "layout/hxAnimationManager.h"
#include "layout/hxListWidget.h"
#include "layout/hxRegisterCallback.h"
#include "platform/FileSystem.h"

namespace {

constexpr const char* kLayout = "screen\\SelectPlayer\\layout.xml";
// Same order as the handlers array in the constructor; a name moved here alone would call the
// wrong handler.
constexpr const char* kCallbackNames[12] = {
    "SelPlr_OK",              "SelPlr_New",             "SelPlr_Edit",            "SelPlr_Delete",
    "SelPlr_OKMouseEnter",    "SelPlr_OKMouseLeave",    "SelPlr_NewMouseEnter",   "SelPlr_NewMouseLeave",
    "SelPlr_EditMouseEnter",  "SelPlr_EditMouseLeave",  "SelPlr_DeleteMouseEnter", "SelPlr_DeleteMouseLeave"};

hxListWidget* PlayersList() { return dynamic_cast<hxListWidget*>(Vyrn::FindFrontWidget("PlayersList")); }

// Also covers a missing list and an empty one, where a selected line of 0 points at nothing.
bool HasValidSelection(hxListWidget* list)
{
    return list && list->GetLineCount() > 0 && list->m_iSelectedLine >= 0 &&
           list->m_iSelectedLine < list->GetLineCount();
}

// Two names differing only in case count as one player, as they do when GetPlayerProfilePath looks
// for the file.
bool HasLineNoCase(hxListWidget* list, const std::string& name)
{
    for (int i = 0; i < list->GetLineCount(); ++i)
        if (CompareNoCase(list->GetLine(i), name) == 0)
            return true;
    return false;
}

void ReleaseOtherAnimations()
{
    if (gAnimationManager)
        gAnimationManager->ReleaseAllButMainMenu();
}

} // namespace

TSelPlr::TSelPlr(TMenu* menu) : m_pMenu(menu)
{
    using F = ThxFunctor<TSelPlr>;
    const F::MemberFn handlers[12] = {&TSelPlr::OnOk,         &TSelPlr::OnNew,        &TSelPlr::OnEdit,
                                      &TSelPlr::OnDelete,     &TSelPlr::OnOkEnter,    &TSelPlr::OnOkLeave,
                                      &TSelPlr::OnNewEnter,   &TSelPlr::OnNewLeave,   &TSelPlr::OnEditEnter,
                                      &TSelPlr::OnEditLeave,  &TSelPlr::OnDeleteEnter, &TSelPlr::OnDeleteLeave};
    m_callbacks = hxRegisterCallback::Register(this, kCallbackNames, handlers);
    // Kept as a member because the dialog gets only a raw pointer, which must stay valid until the
    // question is answered.
    m_pDeleteConfirmed = std::make_unique<F>(this, &TSelPlr::OnDeleteConfirmed);
}

TSelPlr::~TSelPlr() = default;

void TSelPlr::Show()
{
    Vyrn::LoadFrontLayout(kLayout, true);
    if (hxListWidget* list = PlayersList()) {
        list->RemoveAll();
        list->SetSelect(0);
        // The current player's line is selected below. If no file matches, the selection stays at
        // 0.
        const std::string current = m_pMenu ? m_pMenu->m_Login.m_strPlayerName : std::string();
        // The platform's search order; nothing sorts the list.
        for (const plat::FindData& found : plat::ListFiles(Vyrn::GetProfileFolder() + "*.xml")) {
            if (found.IsDirectory())
                continue;
            const std::string name = Vyrn::CutAtXmlSuffix(found.name);
            const int line = list->AddLine(name, false);
            if (CompareNoCase(name, current) == 0)
                list->SetSelect(line);
        }
    }
    m_bShown = true;
    Vyrn::PlayAnimationWorkingRange("screen\\SelectPlayer\\begin.xml", false, nullptr);
}

void TSelPlr::OnOk(void*)
{
    hxListWidget* list = PlayersList();
    if (HasValidSelection(list) && m_pMenu) {
        Vyrn::PlayInterfaceClick();
        // The name has to be in place before it is saved, shown in the welcome line and used by
        // CreateScenes further down.
        m_pMenu->m_Login.m_strPlayerName = list->GetLine(list->m_iSelectedLine);
        m_pMenu->m_Login.SaveLastPlayerName();
        Vyrn::UnloadFrontLayout(kLayout);
    }
    if (m_pMenu) {
        m_pMenu->UpdateWelcomeText();
        // Releasing the animations below drops the menu's fade-in without its end.
        m_pMenu->EndFadeInEarly();
    }
    ReleaseOtherAnimations();
    if (gGameApp)
        gGameApp->CreateScenes();
    // Repeated so that animations that appeared while the scenes were created are released as
    // well.
    ReleaseOtherAnimations();
    m_bShown = false;
}

// With kMaxPlayers lines in the list the button does nothing, not even the click sound. The line
// itself is added later, in OnLoginDone.
void TSelPlr::OnNew(void*)
{
    hxListWidget* list = PlayersList();
    if (list && list->GetLineCount() >= kMaxPlayers)
        return;
    Vyrn::PlayInterfaceClick();
    if (m_pMenu)
        m_pMenu->m_Login.Show(TLogin::MODE_NEW);
}

void TSelPlr::OnEdit(void*)
{
    hxListWidget* list = PlayersList();
    if (!list || list->GetLineCount() <= 0 || list->m_iSelectedLine < 0 || !m_pMenu)
        return;
    Vyrn::PlayInterfaceClick();
    // The old name is handed over before the login opens in rename mode. The file is renamed only
    // when OnLoginDone is called with mode 1.
    m_pMenu->m_Login.m_strEditName = list->GetLine(list->m_iSelectedLine);
    m_pMenu->m_Login.Show(TLogin::MODE_RENAME);
}

// Only asks. The dialog shows the player's name, and a yes leads to OnDeleteConfirmed; a no has no
// callback.
void TSelPlr::OnDelete(void*)
{
    Vyrn::PlayInterfaceClick();
    hxListWidget* list = PlayersList();
    if (!HasValidSelection(list) || !gGameApp || !gGameApp->m_pDlgYN)
        return;
    gGameApp->m_pDlgYN->Show(0, list->GetLine(list->m_iSelectedLine), m_pDeleteConfirmed.get(), nullptr);
}

void TSelPlr::OnDeleteConfirmed(void*)
{
    hxListWidget* list = PlayersList();
    // Checked again because the list may have changed between the question and the answer.
    if (!HasValidSelection(list))
        return;
    const int line = list->m_iSelectedLine;
    // The file path is built from the line's text, so this must precede RemoveLine.
    plat::DeleteFile(Vyrn::GetPlayerProfilePath(list->GetLine(line)));
    list->RemoveLine(line);
    list->SetSelect(0);
}

// A name already in the list, in any case, is ignored in both modes; a rename from "anna" to
// "Anna" therefore changes nothing.
void TSelPlr::OnLoginDone(int mode, const std::string& name)
{
    hxListWidget* list = PlayersList();
    if (!list || HasLineNoCase(list, name))
        return;
    if (mode == 2) {
        const int line = list->AddLine(name, false);
        // Never truncates: a file already there keeps that player's game.
        plat::CreateNewFile(Vyrn::GetPlayerProfilePath(name));
        list->SetSelect(line);
    } else if (mode == 1) {
        if (!HasValidSelection(list))
            return;
        // The line still holds the old name here, which gives the source path. It takes the new
        // name only after the file has moved, so list and folder stay in step.
        const int line = list->m_iSelectedLine;
        // A rename that fails, or would replace a file, leaves the line as it was.
        if (plat::MoveFileNoReplace(Vyrn::GetPlayerProfilePath(list->GetLine(line)),
                                    Vyrn::GetPlayerProfilePath(name)))
            list->SetLine(line, name);
    }
}

void TSelPlr::SetHover(const char* label, bool over) { Vyrn::SetLabelMouseOver(label, over); }
void TSelPlr::OnOkEnter(void*) { SetHover("SelPlr_OKText", true); }
void TSelPlr::OnOkLeave(void*) { SetHover("SelPlr_OKText", false); }
void TSelPlr::OnNewEnter(void*) { SetHover("SelPlr_NewText", true); }
void TSelPlr::OnNewLeave(void*) { SetHover("SelPlr_NewText", false); }
void TSelPlr::OnEditEnter(void*) { SetHover("SelPlr_EditText", true); }
void TSelPlr::OnEditLeave(void*) { SetHover("SelPlr_EditText", false); }
void TSelPlr::OnDeleteEnter(void*) { SetHover("SelPlr_DeleteText", true); }
void TSelPlr::OnDeleteLeave(void*) { SetHover("SelPlr_DeleteText", false); }
