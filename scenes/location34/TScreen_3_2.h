#pragma once
// The hut: its tutorial search and the second search.
#include "scenes/location34/Location34Screen.h"

class TScreen_3_2 : public TLocation34Screen {
public:
    TScreen_3_2();

protected:
    MemberList Members() override;
};
