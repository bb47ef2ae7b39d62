#pragma once
// The hall, where location 4 begins; there is no way back from it.
#include "scenes/location34/Location34Screen.h"

class TScreen_4_1 : public TLocation34Screen {
public:
    TScreen_4_1();

    // The cabinet door was opened with the key.
    bool m_bZoom3Completed = false;
    // The mask's key was taken.
    bool m_bZoom4Complete = false;
    // The close-ups open.
    bool m_bZoom1 = false;
    bool m_bZoom2 = false;
    bool m_bZoom3 = false;
    bool m_bZoom4 = false;
    bool m_bZoom5 = false;

protected:
    MemberList Members() override;
};
