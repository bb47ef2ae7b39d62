#pragma once
// The library with its secret room.
#include "scenes/location34/Location34Screen.h"

class TScreen_4_2 : public TLocation34Screen {
public:
    TScreen_4_2();

    // The door handle has been taken from the globe.
    bool m_bHandlePicked = false;
    // The telephone number has been dialled.
    bool m_bNumberCorrect = false;
    // The bookshelf was looked at while a book was missing.
    bool m_bBookShellSeen = false;
    // The close-ups open.
    bool m_bZoom1 = false;
    bool m_bZoom2 = false;

protected:
    MemberList Members() override;
};
