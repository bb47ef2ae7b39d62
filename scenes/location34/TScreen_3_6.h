#pragma once
// The lava cave, the end of location 3.
#include "scenes/location34/Location34Screen.h"

class TScreen_3_6 : public TLocation34Screen {
public:
    TScreen_3_6();

    // The rope has been taken.
    bool m_bRopePicked = false;

protected:
    MemberList Members() override;
};
