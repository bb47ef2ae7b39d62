// The asynchronous key state: held now, and pressed since the last query (reported once).
#include <gtest/gtest.h>

#include "platform/MessageQueue.h"
#include "platform/WindowMessages.h"

namespace {

TEST(AsyncKeyState, HeldAndPressedSinceTheLastQuery)
{
    plat::ResetMessageQueue();
    EXPECT_EQ(plat::GetAsyncKeyState(plat::VK_ESCAPE), 0);
    plat::NoteAsyncKey(plat::VK_ESCAPE, true);
    // The top bit says the key is down now, the lowest that it went down since the last query. The
    // cast keeps the sign bit from making the value negative.
    EXPECT_EQ(static_cast<uint16_t>(plat::GetAsyncKeyState(plat::VK_ESCAPE)), 0x8001);
    EXPECT_EQ(static_cast<uint16_t>(plat::GetAsyncKeyState(plat::VK_ESCAPE)), 0x8000) << "the press is reported once";
    plat::NoteAsyncKey(plat::VK_ESCAPE, false);
    EXPECT_EQ(plat::GetAsyncKeyState(plat::VK_ESCAPE), 0);
    plat::NoteAsyncKey(plat::VK_ESCAPE, true);
    plat::NoteAsyncKey(plat::VK_ESCAPE, false);
    // Down and up between two queries leaves just the low bit, so a short tap is still seen.
    EXPECT_EQ(plat::GetAsyncKeyState(plat::VK_ESCAPE), 1);
    EXPECT_EQ(plat::GetAsyncKeyState(-1), 0);
    EXPECT_EQ(plat::GetAsyncKeyState(256), 0);
    plat::ResetMessageQueue();
}

} // namespace
