#pragma once
// The door between the hall and the street.
#include "scenes/location34/Location34Screen.h"

class TScreen_4_4 : public TLocation34Screen {
public:
    TScreen_4_4();

    // The handle was fitted to the door.
    bool m_bHandleInstalled = false;
    // The eye was picked up.
    bool m_bEyePicked = false;
    // The close-ups open.
    bool m_bZoom1 = false;
    bool m_bZoom2 = false;

protected:
    MemberList Members() override;
};
