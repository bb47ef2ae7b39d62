// Screenshots of the draw surface and the image dump, written where the developer finds them and
// readable by other tools (ImageMagick's identify, when it is installed).
#include "AppTestSupport.h"

#include <cstdio>
#include <memory>
#include <optional>

#include "app/Screenshots.h"
#include "files/GroupFile.h"
#include "files/ImageLib.h"
#include "platform/Cursors.h"
#include "platform/MessageQueue.h"
#include "platform/WindowPlacement.h"
#include "render/D3DTexture.h"
#include "render/DDImage.h"
#include "render/DDInterface.h"
#include "render/Graphics.h"
#include "render/MemoryImage.h"
#include "sound/MusicPlayer.h"

namespace {

using apptest::AppTest;

// What ImageMagick says of a file ("PNG 200x150"), or empty when it is not installed.
std::string Identify(const std::string& path)
{
    if (std::system("command -v identify >/dev/null 2>&1") != 0)
        return std::string();
    // Error output is joined in, so a complaint of the tool shows up in the failed comparison. If
    // the pipe cannot be opened the loop is skipped and the result is empty.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(("identify -format '%m %wx%h' '" + path + "' 2>&1").c_str(), "r"),
                                              pclose);
    std::string out;
    char buffer[256];
    while (pipe && std::fgets(buffer, sizeof(buffer), pipe.get()))
        out += buffer;
    return out;
}

// Reads a picture the game wrote, through the file layer over the test's folder.
std::unique_ptr<ImageLib::Image> ReadBack(const std::string& folder, const std::string& name)
{
    // The index is built anew on each call, since the picture was written after any earlier one.
    BuildFileIndex(folder);
    if (!GroupFileRegister(name))
        return nullptr;
    // The loader returns a plain pointer; the caller owns the image from here on.
    return std::unique_ptr<ImageLib::Image>(ImageLib::LoadImageFile(name, false));
}

// Guards the Identify checks: without the tool Identify returns an empty string, and comparing
// that would fail the test for no fault of the game.
bool HaveIdentify() { return std::system("command -v identify >/dev/null 2>&1") == 0; }

class ShotApp : public Vyrn::VyrnAppBase {
public:
    void UpdateGameFrame() override {}
    void ShowErrorPopup(const std::string& text) override { m_popups.push_back(text); }
    std::vector<std::string> m_popups;
};

// Has a small application of 160 x 120 and a folder of its own for what is written. The window is
// not made until a test calls MakeWindow, since some tests need an application without a display.
class ScreenshotsTest : public AppTest {
protected:
    ScreenshotsTest()
    {
        plat::ResetMessageQueue();
        plat::ResetCursors();
        plat::SetDesktopSizeOverride(1920, 1080);
        plat::SetWorkAreaOverride(plat::RECT{0, 0, 1920, 1050});
        // Set before the application exists, so that screenshots and dumps land under the test's
        // folder.
        SetAppDataFolder(m_work + "/");
        m_app.emplace();
        m_app->m_pMusicPlayer->Shutdown();
        m_app->m_iWidth = 160;
        m_app->m_iHeight = 120;
        m_app->m_bWindowed = true;
    }
    ~ScreenshotsTest() override
    {
        // The application goes before the resets, while the queue and cursors it uses still stand.
        m_app.reset();
        plat::ResetMessageQueue();
        plat::ResetCursors();
        plat::SetDesktopSizeOverride(0, 0);
        plat::SetWorkAreaOverride(plat::RECT{});
    }
    void MakeWindow()
    {
        m_app->RegisterWindowClass();
        m_app->CreateMainWindow();
        ASSERT_NE(m_app->m_pDDInterface, nullptr);
        ASSERT_NE(m_app->m_pDDInterface->m_pDrawSurface, nullptr);
    }
    std::string Shots() const { return m_work + "/_screenshots/"; }
    std::string Dump() const { return m_work + "/_dump/"; }
    static std::string ReadText(const std::string& path)
    {
        std::string text;
        plat::ReadWholeFile(path, &text);
        return text;
    }

    std::optional<ShotApp> m_app;
};

TEST_F(ScreenshotsTest, AScreenshotHoldsTheDrawSurfaceUnderTheNextNumber)
{
    MakeWindow();
    // Drawing goes to the screen image, and the screenshot has to show the same picture: blue all
    // over with a red block over columns 10 to 39 and rows 20 to 59.
    Vyrn::Graphics g(m_app->m_pDDInterface->m_pScreenImage);
    g.m_color = Vyrn::Color(0, 0, 255, 255);
    g.FillRect(0, 0, 160, 120);
    g.m_color = Vyrn::Color(255, 0, 0, 255);
    g.FillRect(10, 20, 30, 40);

    m_app->TakeScreenshot();
    ASSERT_TRUE(plat::FileExists(Shots() + "image1.png"));
    std::unique_ptr<ImageLib::Image> shot = ReadBack(m_work, "_screenshots\\image1.png");
    ASSERT_TRUE(shot);
    // The sizes are asserted, not just expected, because the pixels below are found by index.
    ASSERT_EQ(shot->m_width, 160);
    ASSERT_EQ(shot->m_height, 120);
    // The draw surface may hold fewer bits per channel than 8.
    EXPECT_EQ(shot->mBits[0] & 0xFFF0F0F0u, 0xFF0000F0u);
    // Index 25 * 160 + 15 is column 15 of row 25, inside the red block.
    EXPECT_EQ(shot->mBits[25 * 160 + 15] & 0xFFF0F0F0u, 0xFFF00000u);
    if (HaveIdentify()) {
        EXPECT_EQ(Identify(Shots() + "image1.png"), "PNG 160x120");
    }
    // The display keeps its draw surface.
    EXPECT_NE(m_app->m_pDDInterface->m_pDrawSurface, nullptr);

    // Only names of the form image<number>.png count.
    for (const char* name : {"image7.png", "notes.png", "image3x.png"})
        ASSERT_TRUE(plat::WriteFileAtomic(Shots() + name, std::string("x")));
    // image1.png and image7.png are there now, and the next number is one past the highest, 8, not
    // the first gap at 2.
    m_app->TakeScreenshot();
    EXPECT_TRUE(plat::FileExists(Shots() + "image8.png"));
}

// MakeWindow is not called, so there is no draw surface; not even the folder may be made.
TEST_F(ScreenshotsTest, WithoutADisplayThereIsNoScreenshot)
{
    m_app->TakeScreenshot();
    EXPECT_FALSE(plat::DirectoryExists(Shots()));
}

TEST_F(ScreenshotsTest, DumpFiguresCountEachFormOfAnImage)
{
    Vyrn::MemoryImage bitsOnly(m_app.operator->());
    bitsOnly.Create(10, 10);
    bitsOnly.GetBits();
    const Vyrn::ImageDumpFigures f = Vyrn::ComputeImageDumpFigures(&bitsOnly);
    // 10 * 10 pixels of 4 bytes each.
    EXPECT_EQ(f.bits, 400);
    EXPECT_EQ(f.Total(), 400);

    Vyrn::MemoryImage palette(m_app.operator->());
    palette.Create(10, 10);
    palette.m_colorTable = std::make_unique<uint32_t[]>(256);
    palette.m_colorIndices = std::make_unique<uint8_t[]>(100);
    // The plain pixels are dropped so that only the palette form and the alpha data are counted.
    palette.mBits.reset();
    palette.m_nativeAlphaData = std::make_unique<uint32_t[]>(256);
    palette.m_rLAlphaData = std::make_unique<uint8_t[]>(100);
    const Vyrn::ImageDumpFigures p = Vyrn::ComputeImageDumpFigures(&palette);
    EXPECT_EQ(p.bits, 0);
    // 256 colours of 4 bytes and 100 indices of 1 byte: 1024 + 100 = 1124.
    EXPECT_EQ(p.palette, 1124);
    EXPECT_EQ(p.nativeAlpha, 1024);
    EXPECT_EQ(p.runLengthAlpha, 100);
    EXPECT_EQ(p.Total(), 1124 + 1024 + 100);

    // Texture data of the renderer counts its memory.
    Vyrn::MemoryImage textured(m_app.operator->());
    textured.Create(4, 4);
    auto* textures = new Vyrn::ImageTextures;
    textures->m_memorySize = 2048;
    textures->m_format = Vyrn::PixelFormat_A4R4G4B4;
    textured.m_d3DData = textures;
    EXPECT_EQ(Vyrn::ComputeImageDumpFigures(&textured).texture, 2048);
    // The image's pointer is cleared before the texture data is deleted, so that the image does
    // not reach for freed memory when it is destroyed.
    textured.m_d3DData = nullptr;
    delete textures;

    EXPECT_EQ(Vyrn::PixelFormatName(Vyrn::PixelFormat_R5G6B5), "R5G6B5");
    // A value that is no known format gives an empty name.
    EXPECT_EQ(Vyrn::PixelFormatName(3), "");
}

// The small image is made first, yet it must come second in the list: 10 * 10 * 4 = 400 bytes
// against 40 * 20 * 4 = 3,200, together 3,600. The picture files are numbered in list order, so
// the large image is 0000 and the small one 0001.
TEST_F(ScreenshotsTest, TheDumpListsImagesLargestFirstWithTheirPictures)
{
    Vyrn::MemoryImage small(m_app.operator->());
    small.Create(10, 10);
    uint32_t* bits = small.GetBits();
    // Even the last colour, 99 * 0x020301, stays below 0x1000000, so the alpha of every pixel
    // remains 0xFF.
    for (int i = 0; i < 100; ++i)
        bits[i] = 0xFF000000u | static_cast<uint32_t>(i * 0x020301);
    small.m_filePath = "images\\small";
    Vyrn::MemoryImage large(m_app.operator->());
    large.Create(40, 20);
    large.GetBits();
    // Something left over from an earlier dump goes.
    ASSERT_TRUE(plat::CreateDirectoryPath(Dump()));
    ASSERT_TRUE(plat::WriteFileAtomic(Dump() + "stale.txt", std::string("old")));

    m_app->DumpImages();
    EXPECT_FALSE(plat::FileExists(Dump() + "stale.txt"));
    const std::string page = ReadText(Dump() + "imagelist.html");
    // A find that may only match at position 0 tests how the page begins.
    EXPECT_EQ(page.rfind("<HTML><BODY BGCOLOR=EEEEFF><CENTER><FONT SIZE=+2><B>", 0), 0u);
    EXPECT_NE(page.find("Total Image Allocation: 3,600 bytes<BR><TABLE BORDER=1 CELLSPACING=0 CELLPADDING=4><TR>\r\n"),
              std::string::npos);
    const size_t first = page.find("40 x 20<BR>3,200 bytes");
    const size_t second = page.find("10 x 10<BR>400 bytes");
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(second, std::string::npos);
    EXPECT_LT(first, second) << "largest first";
    EXPECT_NE(page.find("<TD><A HREF=img0001.png><IMG SRC=thumb0001.jpg WIDTH=64 HEIGHT=64></A></TD>\r\n"),
              std::string::npos);
    EXPECT_NE(page.find("<TD>mBits<BR>400</TD>\r\n<TD>&nbsp;</TD>\r\n"), std::string::npos);
    EXPECT_NE(page.find("<TD>images\\small</TD>\r\n</TR>\r\n"), std::string::npos);
    EXPECT_NE(page.find("<TD>Totals</TD>\r\n<TD>3,600</TD>\r\n<TD>3,600</TD>\r\n<TD>0</TD>\r\n"), std::string::npos);
    // The closing tags with their line end are 33 characters long; the size is checked first
    // because the subtraction would wrap on a shorter page.
    EXPECT_TRUE(page.size() > 32 && page.compare(page.size() - 33, 33, "</TABLE></CENTER></BODY></HTML>\r\n") == 0);

    // The whole image as it is, and a 64 x 64 thumbnail of it.
    std::unique_ptr<ImageLib::Image> whole = ReadBack(m_work, "_dump\\img0001.png");
    ASSERT_TRUE(whole);
    ASSERT_EQ(whole->m_width, 10);
    // PNG keeps pixels exactly, so column 7 of row 5 must be equal to the bit. The JPEG thumbnail
    // loses detail, so just its size is checked.
    EXPECT_EQ(whole->mBits[57], bits[57]);
    std::unique_ptr<ImageLib::Image> thumb = ReadBack(m_work, "_dump\\thumb0001.jpg");
    ASSERT_TRUE(thumb);
    EXPECT_EQ(thumb->m_width, 64);
    EXPECT_EQ(thumb->m_height, 64);
    if (HaveIdentify()) {
        EXPECT_EQ(Identify(Dump() + "img0000.png"), "PNG 40x20");
        // The thumbnail is square even for the 40 x 20 image, so the shape is not kept.
        EXPECT_EQ(Identify(Dump() + "thumb0000.jpg"), "JPEG 64x64");
    }
}

// With no images and no window the page is still written, with zero totals and not a single
// picture link.
TEST_F(ScreenshotsTest, AnEmptyDumpStillHasItsTotals)
{
    m_app->DumpImages();
    const std::string page = ReadText(Dump() + "imagelist.html");
    EXPECT_NE(page.find("Total Image Allocation: 0 bytes<BR>"), std::string::npos);
    EXPECT_NE(page.find("<TR>\r\n<TD>Totals</TD>\r\n<TD>0</TD>\r\n"), std::string::npos);
    EXPECT_EQ(page.find("<A HREF"), std::string::npos);
}

} // namespace
