#include "scenes/location2/Location2Screen.h"

#include <cstring>

#include "hogame/GameApp.h"
#include "hogame/LocationTasks.h"
#include "layout/hxRegisterCallback.h"
#include "scenes/common/SceneState.h"

void TLocation2Screen::OnObjectClick(void* info) { ClickObjectOfSender(*this, info); }

// The names only: nothing loads them ahead yet.
std::vector<std::string> TLocation2Screen::ListResourceFolders(bool)
{
    return {std::string("screen\\") + m_row.scene.name, "screen\\minizoomframe", "screen\\zoomframe", "screen\\cursor",
            "screen\\inventory"};
}

Location2Entry TLocation2Screen::Entry()
{
    Location2Entry entry;
    entry.menuListener = MenuListener();
    entry.layouts = {m_row.mainLayout};
    entry.backgroundLoop = m_row.backgroundLoop;
    return entry;
}

void TLocation2Screen::Enter()
{
    EnterLocation2Screen(*this, *this, Entry());
    AfterEntry();
}

void TLocation2Screen::GoBack()
{
    if (m_row.scene.parent != STATE_NONE)
        GoBackToState(m_row.scene.parent, m_row.listParentFolders);
}

void TLocation2Screen::ShowTask() { ShowLocation2Task(); }

int TLocation2Screen::GetSceneFlag(const char* key) const { return MemberFlag(key); }

