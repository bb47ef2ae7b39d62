/*
 * Checks the link between the application and the Direct3D code: the global gD3DApp, which exists
 * only as long as an application does, and the settings handed to the display. The tests change
 * members of the application and read them back through the other side.
 */
#include "AppTestSupport.h"

#include <cstring>

#include "render/D3DInterface.h"

namespace {

using apptest::AppTest;
using apptest::TestApp;

class D3DServicesTest : public AppTest {};

TEST_F(D3DServicesTest, TheDirect3DInterfaceReachesTheLivingApplicationOnly)
{
    EXPECT_EQ(Vyrn::gD3DApp, nullptr);
    {
        TestApp app;
        app.m_strRegKey = "Tolmar\\VyrnAppFramework\\Game";
        ASSERT_NE(Vyrn::gD3DApp, nullptr);
        EXPECT_EQ(Vyrn::gD3DApp->GetRegistryKey(), "Tolmar\\VyrnAppFramework\\Game");

        EXPECT_FALSE(Vyrn::gD3DApp->IsWindowMinimized());
        app.m_bMinimized = true;
        EXPECT_TRUE(Vyrn::gD3DApp->IsWindowMinimized());

        EXPECT_FALSE(Vyrn::gD3DApp->IsPlayingDemo());
        app.m_bPlayingDemo = true;
        EXPECT_TRUE(Vyrn::gD3DApp->IsPlayingDemo());
        app.m_bPlayingDemo = false;

        // The runtime error lands below the application's key, in its subkey.
        const char text[] = "Clear: DDERR_GENERIC";
        // The size counts the terminating zero, so the text reads back as a complete string.
        // Reading through the application with the same relative name shows that both sides start
        // from the same registry key.
        Vyrn::gD3DApp->RegistryWrite("Test3D\\RuntimeError", plat::REG_SZ, text, sizeof(text));
        char back[64] = {};
        uint32_t type = 0;
        uint32_t size = sizeof(back);
        ASSERT_TRUE(app.RegistryRead("Test3D\\RuntimeError", &type, back, &size));
        EXPECT_EQ(type, plat::REG_SZ);
        EXPECT_STREQ(back, text);

        // Without a demo the values pass unchanged.
        std::string reason = "reason";
        bool first = true;
        Vyrn::gD3DApp->DemoPassString(reason);
        Vyrn::gD3DApp->DemoPassBool(first);
        EXPECT_EQ(reason, "reason");
        EXPECT_TRUE(first);
    }
    EXPECT_EQ(Vyrn::gD3DApp, nullptr);
}

TEST_F(D3DServicesTest, DisplaySettingsCarryTheCapabilityTestSwitches)
{
    TestApp app;
    // The settings are a copy taken at the time of the call, so changes to the application show
    // only after GetDisplaySettings is called again.
    Vyrn::DisplaySettings s = app.GetDisplaySettings();
    EXPECT_FALSE(s.m_bForce3DTest);
    EXPECT_FALSE(s.m_bRun3DTest);
    EXPECT_EQ(s.m_iMinVidMemory, 6);
    EXPECT_EQ(s.m_iRecVidMemory, 14);

    app.m_bForce3DTest = true;
    app.m_bRun3DTest = true;
    app.m_iMinVidMemory = 32;
    app.m_iRecVidMemory = 64;
    s = app.GetDisplaySettings();
    EXPECT_TRUE(s.m_bForce3DTest);
    EXPECT_TRUE(s.m_bRun3DTest);
    EXPECT_EQ(s.m_iMinVidMemory, 32);
    EXPECT_EQ(s.m_iRecVidMemory, 64);
}

} // namespace
