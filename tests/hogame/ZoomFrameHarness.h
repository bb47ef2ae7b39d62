#pragma once
// The zoom-frame tests' game: the frames' hover names numbered from 1 in every test, and the fake
// cursor put in place of the drawn one and taken out again.
#include "PlayHarness.h"
#include "hogame/TZoomScreenFrame.h"

namespace hotest {

class ZoomFrameHarness : public PlayHarness {
protected:
    void SetUp() override
    {
        PlayHarness::SetUp();
        TZoomScreenFrame::gInstanceCounter = 0;
    }
    void TearDown() override
    {
        if (app)
            app->m_pCursor = nullptr;
        PlayHarness::TearDown();
        TZoomScreenFrame::gInstanceCounter = 0;
    }
    // The fake cursor, showing the arrow, in place of the game's.
    void UseFakeCursor()
    {
        app->m_pCursor = &cursor;
        cursor.kind = 1;
    }

    FakeCursor cursor;
};

} // namespace hotest
