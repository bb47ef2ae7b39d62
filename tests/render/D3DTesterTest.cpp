/*
 * Runs D3DTester::TestD3D against a fake DirectDraw system and a software Direct3D device, then
 * compares the failure text, the warning and the first-test flag with what is expected.
 * FakeTestSystem returns configured results and counts opens, closes and Direct3D queries, so a
 * test can tell a real run from one answered out of the registry. The fixture supplies a private
 * home, a dated driver file and the memory limits. Device faults are switched on through
 * process-wide settings, which have to be reset between cases. The last test checks the pixel
 * comparison helpers without a device.
 */
#include "render/D3DTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>

#include "D3DTestSupport.h"
#include "platform/FileSystem.h"
#include "platform/PlatformTestSupport.h"

namespace Vyrn {
namespace {

// DirectDraw as the test sees it: a memory render target of a chosen depth and a result for each step.
class FakeTestSystem : public D3DTestSystem {
public:
    bool HasDirectDraw() override { return hasDirectDraw; }
    swdev::HRESULT OpenDirectDraw() override
    {
        // A step with no entry in the map gets zero from operator[], which is D3D_OK, so a test
        // names only the steps that should fail.
        const swdev::HRESULT result = results["DirectDrawCreateEx"];
        // Counts successful opens only. A failed open leaves nothing to close, so closes must
        // equal opens after a run that failed here too.
        opens += result >= 0;
        return result;
    }
    bool ProbeAdapter(AdapterGuid&, std::string&, std::string&) override { return false; }
    swdev::HRESULT GetDeviceIdentifier(AdapterGuid& guid, std::string& d, std::string& description) override
    {
        // The parameters guid and description hide the members of the same name, hence this->. The
        // outputs are filled even when the returned result is a failure.
        guid = this->guid;
        d = driver;
        description = this->description;
        return results["GetDeviceIdentifier"];
    }
    swdev::HRESULT GetAvailableVidMem(uint32_t& total, uint32_t& free) override
    {
        total = free = videoMemory;
        return results["GetAvailableVidMem"];
    }
    void GetDesktopMode(int32_t& bits, int32_t& width, int32_t& height) override
    {
        // 1024 x 768 at 4 bytes a pixel takes 3 MB. The memory cases rely on this: 12 MB reported
        // by GetAvailableVidMem counts as 15 MB with the desktop added.
        bits = 32;
        width = 1024;
        height = 768;
    }
    std::string GetSystemFolder() override { return systemFolder; }
    swdev::HRESULT QueryDirect3D(swdev::Direct3D7** out) override
    {
        // Counted before the result is looked at, so a refused query counts too. An unchanged
        // count means the run never got as far as Direct3D.
        ++deviceQueries;
        if (results["QueryInterface"] < 0)
            return results["QueryInterface"];
        return swdev::Direct3DCreate7(out);
    }
    swdev::HRESULT SetCooperativeLevelNormal() override { return results["SetCooperativeLevel"]; }
    // Builds the target over the pixels vector. The caller gets a plain pointer while the target
    // member keeps ownership, so the pointer is good only until Close or the next successful call.
    swdev::HRESULT CreateRenderTarget(int32_t width, int32_t height, swdev::RenderTarget** out) override
    {
        if (results["CreateSurface"] < 0)
            return results["CreateSurface"];
        const int32_t bytes = bits / 8;
        // Sized before its address is taken below, because assign may move the storage.
        pixels.assign(static_cast<size_t>(width * height * bytes), 0);
        swdev::TargetDesc desc;
        desc.lpSurface = pixels.data();
        desc.lPitch = width * bytes;
        desc.dwWidth = width;
        desc.dwHeight = height;
        desc.ddpfPixelFormat.dwFlags = swdev::DDPF_RGB;
        desc.ddpfPixelFormat.dwRGBBitCount = static_cast<uint32_t>(bits);
        // 16 bits use the 5-6-5 layout; 24 and 32 bits share the 8-bit channel masks and differ
        // only in bytes per pixel.
        desc.ddpfPixelFormat.dwRBitMask = bits == 16 ? 0xF800 : 0xFF0000;
        desc.ddpfPixelFormat.dwGBitMask = bits == 16 ? 0x07E0 : 0xFF00;
        desc.ddpfPixelFormat.dwBBitMask = bits == 16 ? 0x001F : 0xFF;
        target = std::make_unique<swdev::MemoryRenderTarget>(desc);
        *out = target.get();
        return swdev::D3D_OK;
    }
    void Close() override
    {
        ++closes;
        target.reset();
    }

    bool hasDirectDraw = true;
    // Keyed by the step names in the methods above. A misspelt key is never read, and the step
    // goes on succeeding.
    std::map<std::string, swdev::HRESULT> results;
    AdapterGuid guid{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}};
    std::string driver = "vyrnsoft.drv";
    std::string description = "Vyrn software device";
    std::string systemFolder;
    uint32_t videoMemory = 64u << 20;
    int32_t bits = 32;
    std::vector<uint8_t> pixels;
    // Refers to the memory in pixels, so it is declared after them and destroyed first.
    std::unique_ptr<swdev::MemoryRenderTarget> target;
    int opens = 0, closes = 0, deviceQueries = 0;
};

// A private home (registry, current folder with the card lists) and a driver file dated as asked.
class D3DTesterTest : public ::testing::Test {
protected:
    // The system folder must be set before SetDriverYear writes the driver into it. The current
    // folder moves to the private home so that the bare names of the card lists resolve there.
    void SetUp() override
    {
        swdev::ResetSoftwareDeviceSettings();
        m_oldFolder = std::filesystem::current_path();
        std::filesystem::current_path(m_home.Root());
        m_system.systemFolder = m_home.Root() + "/system/";
        SetDriverYear(2005);
        m_tester.m_nMinVidMemory = 6;
        m_tester.m_nRecVidMemory = 14;
    }
    void TearDown() override
    {
        std::filesystem::current_path(m_oldFolder);
        swdev::ResetSoftwareDeviceSettings();
        // A passing run turns this global on, so it is put back for later tests in the same
        // process.
        gUse32BitTextures = false;
    }
    void SetDriverYear(int year)
    {
        m_home.WriteFile("system/" + m_system.driver, "driver");
        // 1 July of that year.
        const int64_t days = (year - 1970) * 365 + (year - 1969) / 4 + 181;
        // For 2005: 35 * 365 + 36 / 4 + 181 = 12965 days, where the division counts the leap days
        // before that year. A date in midyear keeps a time zone shift from changing the year.
        ASSERT_TRUE(plat::SetLastWriteTime(m_system.systemFolder + m_system.driver,
                                           plat::UnixToFileTime(days * 86400)));
    }
    std::string Stored(const char* name)
    {
        return m_app.m_registry.count(name) ? m_app.m_registry[name] : std::string();
    }
    // Reads one stored value as text. The two markers keep a missing key and a missing value apart
    // from an empty string, which is what a clean pass stores.
    std::string RegistryText(const char* name)
    {
        plat::HKEY key = nullptr;
        if (plat::RegOpenKey(plat::HKEY_CURRENT_USER, "SOFTWARE\\Tolmar\\VyrnTest\\Test3D", &key) != plat::ERROR_SUCCESS)
            return "<no key>";
        char buffer[4096] = {};
        uint32_t type = 0, size = sizeof(buffer);
        const long result = plat::RegQueryValue(key, name, &type, buffer, &size);
        plat::RegCloseKey(key);
        return result == plat::ERROR_SUCCESS ? std::string(buffer) : "<none>";
    }
    void ForgetStoredResults()
    {
        plat::HKEY key = nullptr;
        if (plat::RegOpenKey(plat::HKEY_CURRENT_USER, "SOFTWARE\\Tolmar\\VyrnTest\\Test3D", &key) != plat::ERROR_SUCCESS)
            return;
        for (const char* name : {"Version", "MinVidMemory", "RecVidMemory", "DisplayGUID", "FailureReason", "Warning"})
            plat::RegDeleteValue(key, name);
        plat::RegCloseKey(key);
    }
    void Run()
    {
        m_tester.TestD3D(m_system);
    }

    plattest::ScopedTempHome m_home;
    std::filesystem::path m_oldFolder;
    VyrnTest::D3DFixture m_display{8, 8, false}; // the application stand-in and its process values
    // A reference into m_display, so it has to be declared after it.
    VyrnTest::D3DFakeApp& m_app = m_display.m_app;
    FakeTestSystem m_system;
    D3DTester m_tester;
};

TEST_F(D3DTesterTest, SoftwareDevicePassesWithoutWarningAndStoresTheResults)
{
    for (int bits : {32, 16}) {
        SCOPED_TRACE(bits);
        m_system.bits = bits;
        plat::HKEY key = nullptr;
        ASSERT_EQ(plat::RegCreateKey(plat::HKEY_CURRENT_USER, "SOFTWARE\\Tolmar\\VyrnTest", &key), plat::ERROR_SUCCESS);
        plat::RegCloseKey(key);
        Run();
        EXPECT_EQ(m_tester.m_strFailureReason, "");
        EXPECT_EQ(m_tester.m_strWarning, "");
        EXPECT_TRUE(gUse32BitTextures);
        EXPECT_EQ(RegistryText("FailureReason"), "");
        EXPECT_EQ(RegistryText("Warning"), "");
        // The fake is not renewed inside the loop, so these totals span both depths and must still
        // balance.
        EXPECT_EQ(m_system.closes, m_system.opens);
        // What a demo records: failure, warning, first-test flag.
        ASSERT_GE(m_app.m_recordedStrings.size(), 2u);
        EXPECT_EQ(m_app.m_recordedStrings.back(), "");
        // A second run on the same configuration finds the stored results and makes no device.
        const int queries = m_system.deviceQueries;
        Run();
        EXPECT_EQ(m_system.deviceQueries, queries);
        EXPECT_FALSE(m_tester.m_bFirstTest);
        EXPECT_EQ(m_tester.m_strFailureReason, "");
        plat::HKEY test = nullptr;
        ASSERT_EQ(plat::RegOpenKey(plat::HKEY_CURRENT_USER, "SOFTWARE\\Tolmar\\VyrnTest\\Test3D", &test), plat::ERROR_SUCCESS);
        // The results of the 32-bit pass would otherwise still be stored when the 16-bit pass
        // begins with the same adapter and limits.
        plat::RegDeleteValue(test, "Version");
        plat::RegCloseKey(test);
    }
}

TEST_F(D3DTesterTest, FirstRunIsFlaggedAndTheCacheKeepsTheStoredWarning)
{
    Run();
    EXPECT_TRUE(m_tester.m_bFirstTest);
    // A warning stored by an earlier run stands while the configuration stays the same.
    plat::HKEY key = nullptr;
    ASSERT_EQ(plat::RegOpenKey(plat::HKEY_CURRENT_USER, "SOFTWARE\\Tolmar\\VyrnTest\\Test3D", &key), plat::ERROR_SUCCESS);
    // The healthy device gives no warning, so finding this text after the next run proves that it
    // was read from the registry.
    const char warning[] = "Clip problem detected.";
    // sizeof counts the terminating null: 23 bytes for 22 characters.
    plat::RegSetValue(key, "Warning", plat::REG_SZ, warning, sizeof(warning));
    plat::RegCloseKey(key);
    const int queries = m_system.deviceQueries;
    Run();
    EXPECT_EQ(m_system.deviceQueries, queries);
    EXPECT_FALSE(m_tester.m_bFirstTest);
    EXPECT_EQ(m_tester.m_strWarning, "Clip problem detected.");
    EXPECT_EQ(RegistryText("Warning"), "Clip problem detected.");
    // Another adapter, or other memory limits, test again.
    m_system.guid.m_bytes[0] = 99;
    Run();
    // One changed guid byte makes this another adapter, so the device is tested afresh and the
    // planted warning gives way to an empty one.
    EXPECT_EQ(m_system.deviceQueries, queries + 1);
    EXPECT_TRUE(m_tester.m_bFirstTest);
    EXPECT_EQ(m_tester.m_strWarning, "");
}

TEST_F(D3DTesterTest, StoredFailureMakesTheTestsRunAgain)
{
    swdev::GetSoftwareDeviceSettings().ignoreBlend = true;
    Run();
    EXPECT_EQ(m_tester.m_strFailureReason, "Alpha blend Not Supported");
    EXPECT_EQ(RegistryText("FailureReason"), "Alpha blend Not Supported");
    swdev::GetSoftwareDeviceSettings().ignoreBlend = false;
    const int queries = m_system.deviceQueries;
    Run();
    EXPECT_EQ(m_system.deviceQueries, queries + 1);
    EXPECT_EQ(m_tester.m_strFailureReason, "");
    EXPECT_EQ(RegistryText("FailureReason"), "");
    // The flag tells whether the configuration is new, not whether the tests ran: the device was
    // queried again, yet this adapter was already known.
    EXPECT_FALSE(m_tester.m_bFirstTest);
}

struct VerdictCase {
    const char* name;
    // Sets up the fault either in the system passed in or in the process-wide device settings,
    // which is why some cases ignore the argument.
    std::function<void(FakeTestSystem&)> arrange;
    const char* failure;
    const char* warning;
};

TEST_F(D3DTesterTest, EachFailingStepGivesItsVerdict)
{
    using swdev::GetSoftwareDeviceSettings;
    // The limits in the loop are 6 and 16 MB and the desktop adds 3: 2 + 3 = 5 misses the minimum,
    // while 12 + 3 = 15 passes it but is low against 16. In DirectX, DDERR_GENERIC shares its
    // value with DSERR_GENERIC and DDERR_OUTOFMEMORY with E_OUTOFMEMORY, hence the names in the
    // expected texts.
    const VerdictCase cases[] = {
        {"no DirectDrawCreateEx", [](FakeTestSystem& s) { s.hasDirectDraw = false; }, "No DirectDrawCreateEx", ""},
        {"no DirectDraw object",
         [](FakeTestSystem& s) { s.results["DirectDrawCreateEx"] = swdev::DDERR_OUTOFMEMORY; },
         "DXError - DirectDrawCreateEx: E_OUTOFMEMORY", ""},
        {"no identifier", [](FakeTestSystem& s) { s.results["GetDeviceIdentifier"] = swdev::DDERR_GENERIC; },
         "DXError - GetDeviceIdentifier: DSERR_GENERIC", ""},
        {"5 MB of video memory", [](FakeTestSystem& s) { s.videoMemory = 2u << 20; }, "Not enough video memory.", ""},
        {"12 MB: 15 with the desktop, low", [](FakeTestSystem& s) { s.videoMemory = 12u << 20; }, "",
         "Low video memory."},
        {"no Direct3D", [](FakeTestSystem& s) { s.results["QueryInterface"] = swdev::DDERR_UNSUPPORTED; },
         "DXError - QueryInterface IID_IDirect3D7: DDERR_UNSUPPORTED", ""},
        {"cooperative level", [](FakeTestSystem& s) { s.results["SetCooperativeLevel"] = swdev::DDERR_GENERIC; },
         "DXError - SetCooperativeLevel: DSERR_GENERIC", ""},
        {"no render target", [](FakeTestSystem& s) { s.results["CreateSurface"] = swdev::DDERR_OUTOFMEMORY; },
         "DXError - CreateSurface (Primary): E_OUTOFMEMORY", ""},
        {"no device", [](FakeTestSystem&) { GetSoftwareDeviceSettings().failCreateDevice = true; },
         "DXError - CreateDevice: DSERR_GENERIC", ""},
        {"formats unreadable", [](FakeTestSystem&) { GetSoftwareDeviceSettings().failEnumTextureFormats = true; },
         "DXError - EnumTextureFormats: DSERR_GENERIC", ""},
        {"16-bit textures only", [](FakeTestSystem&) { GetSoftwareDeviceSettings().formatA8R8G8B8 = false; }, "",
         "A8R8G8B8 texture format not supported."},
        {"no alpha textures",
         [](FakeTestSystem&) {
             // Losing only the 32-bit format gives a warning, as in the case above. Losing the
             // 4-4-4-4 format too makes it a failure, and the warning already set stays.
             GetSoftwareDeviceSettings().formatA8R8G8B8 = false;
             GetSoftwareDeviceSettings().formatA4R4G4B4 = false;
         },
         "A4R4G4B4 and A8R8G8B8 texture formats not supported.", "A8R8G8B8 texture format not supported."},
        {"no textures", [](FakeTestSystem&) { GetSoftwareDeviceSettings().failCreateTexture = true; },
         "DXError - CreateSurface (TextureSurface1): DSERR_GENERIC", ""},
        {"no scene", [](FakeTestSystem&) { GetSoftwareDeviceSettings().failBeginScene = true; }, "DXError - : DSERR_GENERIC",
         ""},
        {"no clear", [](FakeTestSystem&) { GetSoftwareDeviceSettings().failClear = true; }, "DXError - Clear: DSERR_GENERIC",
         ""},
        {"no states", [](FakeTestSystem&) { GetSoftwareDeviceSettings().failSetRenderState = true; },
         "DXError - D3DRENDERSTATE_ALPHABLENDENABLE, TRUE: DSERR_GENERIC", ""},
        {"texture lock", [](FakeTestSystem&) { GetSoftwareDeviceSettings().failLock = true; },
         "DXError - Lock Texture: DSERR_GENERIC", ""},
        {"no drawing", [](FakeTestSystem&) { GetSoftwareDeviceSettings().failDrawPrimitive = true; },
         "DXError - DrawPrimitive: DSERR_GENERIC", ""},
        {"blending broken", [](FakeTestSystem&) { GetSoftwareDeviceSettings().ignoreBlend = true; },
         "Alpha blend Not Supported", ""},
        {"24-bit target", [](FakeTestSystem& s) { s.bits = 24; }, "Can't test 24-bit mode.", ""},
    };
    for (const VerdictCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to come before arrange, or a fault switched on by one case would show up in the
        // next.
        swdev::ResetSoftwareDeviceSettings();
        // The cases share one registry, adapter and pair of limits, so a stored pass could answer
        // the next case without a test.
        ForgetStoredResults();
        FakeTestSystem system;
        system.systemFolder = m_system.systemFolder;
        c.arrange(system);
        D3DTester tester;
        tester.m_nMinVidMemory = 6;
        tester.m_nRecVidMemory = 16;
        tester.TestD3D(system);
        EXPECT_EQ(tester.m_strFailureReason, c.failure);
        EXPECT_EQ(tester.m_strWarning, c.warning);
        EXPECT_EQ(RegistryText("FailureReason"), c.failure);
        // If DirectDraw could not be opened, opens is 0, so a Close without a successful open is
        // caught as well.
        EXPECT_EQ(system.closes, system.opens);
    }
}

TEST_F(D3DTesterTest, CardListsAndDriverAgeDecideTheCardWarning)
{
    // List words match without regard to case or surrounding blanks. A card missing from an
    // existing whitelist is refused even with a 2009 driver. Without lists a 2002 driver passes
    // for any card, while a 2001 driver passes only for nvidia, radeon or "ati" followed by a
    // space, which "Trident for ATI" lacks.
    struct Case {
        const char* name;
        const char* blackList; // null: no file
        const char* whiteList;
        int driverYear;
        const char* description;
        bool supported;
    } cases[] = {
        {"blacklisted word, other case", "  geforce  \n", nullptr, 2005, "NVIDIA GeForce2 MX", false},
        {"not on the blacklist", "\n\nsavage\n", nullptr, 2001, "Some Radeon 7000", true},
        {"whitelist has it", nullptr, "voodoo\n", 2001, "3dfx Voodoo3", true},
        {"whitelist lacks it", nullptr, "voodoo\n", 2009, "Matrox G400", false},
        {"old driver, nvidia", nullptr, nullptr, 2001, "nVidia TNT2", true},
        {"old driver, radeon", nullptr, nullptr, 2001, "ATI RADEON 9200", true},
        {"old driver, ati and a space", nullptr, nullptr, 2001, "ati rage", true},
        {"old driver, ends in ATI", nullptr, nullptr, 2001, "Trident for ATI", false},
        {"old driver, other card", nullptr, nullptr, 2001, "S3 Savage4", false},
        {"new driver, any card", nullptr, nullptr, 2002, "S3 Savage4", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A list left by the previous case would decide this one. Removing a file that does not
        // exist is no error.
        std::filesystem::remove("vhwb.dat");
        std::filesystem::remove("vhw.dat");
        if (c.blackList)
            m_home.WriteFile("vhwb.dat", c.blackList);
        if (c.whiteList)
            m_home.WriteFile("vhw.dat", c.whiteList);
        EXPECT_EQ(CheckVideoCardLists(c.description, c.driverYear), c.supported);
    }
    // In the test: the warning names the card and Direct3D is still tested.
    std::filesystem::remove("vhw.dat");
    m_home.WriteFile("vhwb.dat", " software \n");
    SetDriverYear(2001);
    Run();
    EXPECT_EQ(m_tester.m_nDriverYear, 2001);
    EXPECT_EQ(m_tester.m_strWarning, "Unsupported video card: Vyrn software device");
    EXPECT_EQ(m_tester.m_strFailureReason, "");
    EXPECT_EQ(m_system.deviceQueries, 1);
}

TEST_F(D3DTesterTest, DemoPlaybackTakesTheResultsFromTheDemo)
{
    m_app.m_playingDemo = true;
    // Played back in the order of recording: the failure text first, then the warning.
    m_app.m_demoStrings = {"Alpha blend Not Supported", "a warning"};
    m_app.m_demoBool = true;
    Run();
    EXPECT_EQ(m_system.opens, 0);
    EXPECT_EQ(m_system.deviceQueries, 0);
    EXPECT_EQ(m_tester.m_strFailureReason, "Alpha blend Not Supported");
    EXPECT_EQ(m_tester.m_strWarning, "a warning");
    EXPECT_TRUE(m_tester.m_bFirstTest);
    // There is no key at all, since a demo's results say nothing about this machine and must not
    // be stored for it.
    EXPECT_EQ(RegistryText("FailureReason"), "<no key>");
}

TEST(D3DTestChecksTest, BlockAndStripeChecks)
{
    D3DTestImage image;
    image.Create(64, 64);
    image.Fill(0xFF7F007F);
    // Starts at -1 so that the zero expected below shows the check really wrote it.
    int32_t errors = -1;
    EXPECT_TRUE(CheckTestBlock(image, 0x7F007F, errors));
    EXPECT_EQ(errors, 0);
    image.m_pBits[5 * 64 + 5] = 0xFF8F0F7F; // near enough, but not uniform
    // Red is off by 16 and green by 15, which is tolerated, so no error is counted; the block is
    // no longer one colour, so the result is still false.
    EXPECT_FALSE(CheckTestBlock(image, 0x7F007F, errors));
    EXPECT_EQ(errors, 0);
    image.m_pBits[9 * 64 + 9] = 0xFF000000; // off
    image.m_pBits[10 * 64 + 10] = 0xFF000000; // outside the block
    // Pixel (9, 9) is counted and (10, 10) is not. The result is ignored because the pixel at (5,
    // 5) already makes the block uneven.
    CheckTestBlock(image, 0x7F007F, errors);
    EXPECT_EQ(errors, 1);

    image.FillStripes();
    EXPECT_EQ(image.m_pBits[0], 0xFF000000u);
    EXPECT_EQ(image.m_pBits[1], 0xFFFFFFFFu);
    EXPECT_EQ(CountStripeErrors(image), 0);
    image.m_pBits[3 * 64 + 2] = 0xFFFFFFFF;
    image.m_pBits[3 * 64 + 62] = 0xFFFFFFFF; // column 62 is not checked
    // Columns 2 and 62 are even and should be black, so both pixels are wrong, but only the first
    // is in the checked range.
    EXPECT_EQ(CountStripeErrors(image), 1);
    // A zero width leaves no pixels and sets the height to 0 as well, not to 5.
    image.Create(0, 5);
    EXPECT_EQ(image.m_pBits, nullptr);
    EXPECT_EQ(image.m_nHeight, 0);
}

} // namespace
} // namespace Vyrn
