#include "frontend/FrontEnd.h"

#include "frontend/DlgYN.h"
#include "frontend/Menu.h"
#include "hogame/GameApp.h"

namespace {

std::unique_ptr<TDlgYNInterface> MakeDialog() { return std::make_unique<TDlgYN>(); }
std::unique_ptr<TMenuInterface> MakeMenu() { return std::make_unique<TMenu>(); }

} // namespace

void RegisterFrontEnd() { GameApp::RegisterFrontEndFactories(&MakeDialog, &MakeMenu); }
