#pragma once
// The street.
#include "scenes/location34/Location34Screen.h"

class TScreen_4_3 : public TLocation34Screen {
public:
    TScreen_4_3();

    // The telephone number has been read.
    bool m_bPhoneNumberGot = false;

protected:
    MemberList Members() override;
};
