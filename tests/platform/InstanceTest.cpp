/*
 * Checks how one running copy of a program notifies another. Registering a name gives a message
 * number, a listener opens a socket file for that number in the runtime folder, and posted
 * messages wait there until Receive takes them one at a time. The temporary home must exist before
 * a listener opens, because the socket's path depends on it.
 */
#include "platform/Instance.h"

#include "platform/FileSystem.h"
#include "PlatformTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(Instance, RegisteredMessagesHaveOneNumberPerName)
{
    const uint32_t a = plat::RegisterWindowMessage("NotifyInstanceTestA");
    const uint32_t b = plat::RegisterWindowMessage("NotifyInstanceTestB");
    EXPECT_GE(a, 0xC000u);
    EXPECT_LE(a, 0xFFFFu);
    EXPECT_NE(a, b);
    EXPECT_EQ(plat::RegisterWindowMessage("NotifyInstanceTestA"), a);
    EXPECT_EQ(plat::RegisteredMessageName(b), "NotifyInstanceTestB");
    EXPECT_EQ(plat::RegisterWindowMessage(""), 0u);
    EXPECT_EQ(plat::RegisteredMessageName(0x1234), "");
}

TEST(Instance, ANoticeReachesTheCopyThatListens)
{
    plattest::ScopedTempHome home;
    const uint32_t message = plat::RegisterWindowMessage("NotifyQuor vane/Test");
    // Nobody listens yet.
    EXPECT_FALSE(plat::PostRegisteredMessage(message, 0, 0));
    {
        plat::RegisteredMessageListener listener(message);
        ASSERT_TRUE(listener.IsOpen());
        // The name is made fit for a file, beside the single-instance lock.
        EXPECT_EQ(plat::RegisteredMessagePath(message), home.Path("run/NotifyQuor_vane_Test.notify"));
        // Both start at 9 so that the delivered zeros are seen to be written.
        uint32_t w = 9;
        uint32_t l = 9;
        EXPECT_FALSE(listener.Receive(&w, &l));
        EXPECT_TRUE(plat::PostRegisteredMessage(message, 0, 0));
        // Two messages now wait and must come out in the order sent. The top bit is set to show
        // that all 32 bits arrive.
        EXPECT_TRUE(plat::PostRegisteredMessage(message, 7, 0x80000001u));
        ASSERT_TRUE(listener.Receive(&w, &l));
        EXPECT_EQ(w, 0u);
        EXPECT_EQ(l, 0u);
        ASSERT_TRUE(listener.Receive(&w, &l));
        EXPECT_EQ(w, 7u);
        EXPECT_EQ(l, 0x80000001u);
        EXPECT_FALSE(listener.Receive(&w, &l));
    }
    // The socket goes with the listener.
    EXPECT_FALSE(plat::FileExists(plat::RegisteredMessagePath(message)));
    EXPECT_FALSE(plat::PostRegisteredMessage(message, 0, 0));
    EXPECT_FALSE(plat::PostRegisteredMessage(0xFFFE, 0, 0)); // never registered
}

TEST(Instance, ASocketLeftByACrashedRunIsReplaced)
{
    plattest::ScopedTempHome home;
    const uint32_t message = plat::RegisterWindowMessage("NotifyCrashedRun");
    // A plain file blocks the socket's path, and opening must replace it rather than fail.
    home.WriteFile("run/NotifyCrashedRun.notify", "stale");
    plat::RegisteredMessageListener listener(message);
    ASSERT_TRUE(listener.IsOpen());
    EXPECT_TRUE(plat::PostRegisteredMessage(message, 0, 0));
    // Both outputs may be null when only the arrival matters.
    EXPECT_TRUE(listener.Receive(nullptr, nullptr));
}

} // namespace
