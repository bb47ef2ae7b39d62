#pragma once
// The shore, where location 3 begins: the tutorial, the crab and the boat, the map piece and the shovel.
#include <string>

#include "scenes/location34/Location34Screen.h"

class TScreen_3_1 : public TLocation34Screen {
public:
    TScreen_3_1();

    // The player took the tutorial.
    bool m_bTutorialStarted = false;
    // The comment noted as the first close-up opens; empty before.
    std::string m_strPasswordHint7;
    // The close-ups open.
    bool m_bZoom1 = false;
    bool m_bZoom2 = false;
    bool m_bZoom3 = false;

protected:
    MemberList Members() override;
};
