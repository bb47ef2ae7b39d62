#include "scenes/location2/Location2Screen.h"

#include <cstring>

#include "hogame/GameApp.h"
#include "hogame/LocationTasks.h"
#include "layout/hxRegisterCallback.h"
#include "scenes/common/SceneState.h"

void TLocation2Screen::OnObjectClick(void* info) { ClickObjectOfSender(*this, info); }

Location2Entry TLocation2Screen::Entry()
{
    Location2Entry entry;
    entry.menuListener = MenuListener();
    entry.layouts = {Row().mainLayout};
    entry.backgroundLoop = Row().backgroundLoop;
    return entry;
}

void TLocation2Screen::Enter()
{
    EnterLocation2Screen(*this, *this, Entry());
    AfterEntry();
}

int TLocation2Screen::GetSceneFlag(const char* key) const { return MemberFlag(key); }

