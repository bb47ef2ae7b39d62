// The bitmap widget in a started layer, with a resource cache of its own over a throw-away data folder:
// properties, fitting to the image, frame lists and frame blending drawn into a memory image, tints,
// language pictures, hover images and animations, mouse tests through masks, turns and distortions,
// opaque bounds, the editor's corner message and the six callbacks.
#include "layout/hxBitmapWidget.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "LayoutTestSupport.h"
#include "files/DataTree.h"
#include "files/GroupFile.h"
#include "files/HitMask.h"
#include "files/ImageTestSupport.h"
#include "files/LocTable.h"
#include "layout/hxAnimationManager.h"
#include "layout/hxResourceCache.h"
#include "render/Graphics.h"
#include "render/MemoryImage.h"
#include "swraster/Rasterizer.h"

using namespace layouttest;

namespace {

using imagetest::TgaBytes;

// Handed to TgaBytes for each picture made here, whose pixels are listed row by row from the top.
constexpr uint8_t kTopLeft32 = 0x28;
// Colours are written as alpha, red, green, blue from the highest byte down, which is the order
// the shifts given to Channel rely on.
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kBlue = 0xFF0000FF;
constexpr uint32_t kWhite = 0xFFFFFFFF;

// Frames of one colour each, side by side, frameSize pixels square.
std::string FramesTga(const std::vector<uint32_t>& colors, int frameSize)
{
    // The strip is one frame high and as many frames wide as there are colours. Dividing x by
    // frameSize gives the frame: with 10-pixel frames, x = 25 falls in frame 2.
    const int width = frameSize * static_cast<int>(colors.size());
    std::vector<uint32_t> pixels;
    for (int y = 0; y < frameSize; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back(colors[static_cast<size_t>(x / frameSize)]);
    return TgaBytes(width, frameSize, kTopLeft32, 32, pixels);
}

// A mask picture: alpha 0xFF where the predicate holds, else 0.
template <typename Pred>
std::string MaskTga(int width, int height, Pred solid)
{
    // The colour is white on both sides and only the alpha differs, so a mask test can pass only
    // by reading the alpha.
    std::vector<uint32_t> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back(solid(x, y) ? 0xFFFFFFFF : 0x00FFFFFF);
    return TgaBytes(width, height, kTopLeft32, 32, pixels);
}

// Moves the wanted byte down and cuts off the rest: shift 16 gives red, 8 green, 0 blue and 24
// alpha.
int Channel(uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFF); }

// Within a few steps per channel: the software blit of a picture placed at a half pixel rounds.
bool Near(uint32_t pixel, uint32_t want, int tolerance = 6)
{
    // The shifts 0, 8, 16 and 24 compare alpha as well as the three colours, so a pixel of the
    // right colour but the wrong opacity is not near.
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(Channel(pixel, shift) - Channel(want, shift)) > tolerance)
            return false;
    return true;
}

// What the named callbacks received.
struct CallbackLog {
    void Record(void* argument)
    {
        const auto* info = static_cast<const hxCallbackInfo*>(argument);
        // Stores a copy of the record, not the pointer, so the tests can look at it after the
        // callback has returned.
        calls.push_back(*info);
    }
    std::vector<hxCallbackInfo> calls;
};

// Swaps the global resource cache for one of its own while a test runs and gives the tests short
// ways to write files, make a bitmap, draw it and log callbacks. Files must be written and indexed
// before a drawing or mouse test needs them.
class BitmapTest : public LayoutFixture {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_tree.Root().empty());
        // The earlier cache is remembered for TearDown. The new one has to be in the global before
        // LayoutFixture::SetUp starts the layer.
        m_savedCache = gResourceCache;
        m_cache = std::make_unique<hxResourceCache>(std::string());
        gResourceCache = m_cache.get();
        gLocTable.m_iLanguage = 0;
        // The game fills the rasterizer's table at start-up; distorted pictures are drawn through it.
        Vyrn::InitRasterizerTable();
        LayoutFixture::SetUp();
    }
    void TearDown() override
    {
        // The order matters: the layer goes while the cache its widgets draw from is still there,
        // then the cache is destroyed, and only then does the global point at the earlier one
        // again. The file index, base folder and language are globals too and would otherwise
        // carry over into the next test.
        LayoutFixture::TearDown();
        m_cache.reset();
        gResourceCache = m_savedCache;
        FreeFileIndex();
        gBaseFolder.clear();
        gLocTable.m_iLanguage = 0;
        m_registered.clear();
    }

    // Writes the files, then indexes the data folder.
    void Files(std::initializer_list<std::pair<const char*, std::string>> files)
    {
        for (const auto& [name, bytes] : files)
            m_tree.Write(name, bytes);
        // The index is built after the last write. A file written later has to be announced by
        // itself, as the test of the opaque bounds does with GroupFileRegister.
        BuildFileIndex(m_tree.Root());
    }

    hxBitmapWidget* MakeBitmap(const std::string& name)
    {
        // CreateWidget returns the base type; the cast gives null if the class name produced some
        // other kind of widget.
        return dynamic_cast<hxBitmapWidget*>(Manager().CreateWidget(HX_BITMAP_CLASS, name, nullptr));
    }

    // Draws the widget's content into a black image of the widget's size.
    std::unique_ptr<Vyrn::MemoryImage> Draw(hxBitmapWidget* bitmap, uint32_t background = kBlack)
    {
        // The image takes the widget's size at the time of the call, so Width and Height have to
        // be set first; otherwise it is the default 100 x 100. The content is drawn directly, not
        // through the screen, so pixel positions count from the widget's own corner.
        auto dest = std::make_unique<Vyrn::MemoryImage>(nullptr);
        const std::vector<uint32_t> black(static_cast<size_t>(bitmap->m_iWidth * bitmap->m_iHeight), background);
        dest->SetBits(black.data(), bitmap->m_iWidth, bitmap->m_iHeight, false);
        Vyrn::Graphics g(dest.get());
        bitmap->DrawContent(&g);
        return dest;
    }
    // Pixels lie row after row, so (5, 2) in an image 10 wide is entry 25. The place is not
    // checked against the image's size.
    static uint32_t At(Vyrn::MemoryImage& image, int x, int y) { return image.GetBits()[y * image.m_width + x]; }

    void Register(const std::string& name)
    {
        m_registered.push_back(hxRegisterCallback::Register(name, &m_log, &CallbackLog::Record));
    }

    DataTree m_tree;
    std::unique_ptr<hxResourceCache> m_cache;
    hxResourceCache* m_savedCache = nullptr;
    CallbackLog m_log;
    // Declared after m_log, which the registrations point to, so they are destroyed before it even
    // if TearDown has not emptied the list.
    std::vector<hxCallbackRegistration> m_registered;
};

TEST_F(BitmapTest, StartsWithTheDefaultsOfItsFortyFourProperties)
{
    hxBitmapWidget* b = MakeBitmap("b");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetPropertyCount(), 44);
    EXPECT_STREQ(b->GetPropertyName(0), "Top");
    EXPECT_STREQ(b->GetPropertyName(20), "HoverAnimation");
    EXPECT_STREQ(b->GetPropertyName(43), "Distortion4y");
    const struct {
        const char* property;
        const char* text;
    } defaults[] = {
        {"Width", "100"},         {"Height", "100"},          {"zOrder", "1"},
        {"Color", "0xffffffff"},  {"AnimColor", "0xffffffff"}, {"Scale", "1.00000"},
        {"Rotate", "0.00000"},    {"AnimScale", "1.000000"},   {"TileAnimFramesCount", "1"},
        {"IgnoreMouseClicks", "0"}, {"Visible", "1"},          {"Distortion3y", "0.000000"},
        {"PointerX", "0.000000"}, {"Image", ""},               {"GenerateTileFrames", "0"},
    };
    // Texts are compared exactly, including the decimals: Scale and Rotate show five, AnimScale
    // and the distortions six.
    for (const auto& d : defaults)
        EXPECT_EQ(Value(b, d.property), d.text) << d.property;

    b->SetValueByName("IgnoreMouseClicks", "1", 0);
    EXPECT_EQ(Value(b, "IgnoreMouseClicks"), "1");
    // The property and the framework's flag have opposite senses: ignoring clicks means the widget
    // is not visible to the mouse.
    EXPECT_FALSE(b->m_bMouseVisible);
    b->SetValueByName("OffsetLeft", "12.5", 0);
    EXPECT_EQ(b->m_fDrawOffsetX, 12.5f);
    b->SetValueByName("Distortion2x", "0.25", 0);
    EXPECT_EQ(Value(b, "Distortion2x"), "0.250000");
}

TEST_F(BitmapTest, IgnoringMouseClicksKeepsTheFrameworkFromHittingIt)
{
    hxBitmapWidget* b = MakeBitmap("b");
    // The search takes this flag by reference, so it is set back to false before the second
    // search.
    bool found = false;
    EXPECT_EQ(m_screen->FindWidgetAt(50, 50, Vyrn::WIDGETFLAGS_ALLOW_MOUSE, found), b);
    b->SetValueByName("IgnoreMouseClicks", "1", 0);
    found = false;
    // Only says that the bitmap is not hit; the search may still answer with another widget, such
    // as the screen beneath it.
    EXPECT_NE(m_screen->FindWidgetAt(50, 50, Vyrn::WIDGETFLAGS_ALLOW_MOUSE, found), b);
}

TEST_F(BitmapTest, FitsItsSizeToTheImageOnlyWhenTheEditorAsks)
{
    // The strip is 400 x 100 with four frames and the other picture 300 x 100 with three, so a
    // single frame is 100 x 100 in both.
    Files({{"strip.tga", FramesTga({kRed, kGreen, kBlue, kWhite}, 100)}, {"turned.tga", FramesTga({kRed, kGreen, kBlue}, 100)}});
    hxBitmapWidget* b = MakeBitmap("b");
    b->SetValueByName("Width", "30", 0);
    b->SetValueByName("Height", "30", 0);
    b->SetValueByName("TileAnimFramesCount", "4", 0);
    b->SetValueByName("Image", "strip", 0);
    EXPECT_EQ(b->m_iWidth, 30) << "a layout never resizes a bitmap to its image";

    // Drops the messages of the settings above, so that only those sent by the fit are compared.
    m_hooks.received.clear();
    b->SetValueByName("Image", "strip", HX_FLAG_FIT_TO_IMAGE);
    // The image is 400 wide and has 4 frames, so the widget takes 400 / 4 = 100; the height is not
    // divided.
    EXPECT_EQ(b->m_iWidth, 100);
    EXPECT_EQ(b->m_iHeight, 100);
    // Announced with the image's own, undivided size.
    std::vector<std::string> announced;
    for (const auto& m : m_hooks.OfCode(HXE_PROPERTY_CHANGED))
        announced.push_back(m.texts[1] + "=" + m.texts[3]);
    EXPECT_EQ(announced, (std::vector<std::string>{"Width=400", "Height=100"}));

    // Negative counts show the frames a quarter turned.
    b->SetValueByName("Image", "turned", 0);
    // A width the fit could not produce, so the 100 expected below must come from the fit: 300 / 3
    // frames.
    b->SetValueByName("Width", "7", 0);
    b->SetValueByName("TileAnimFramesCount", "-3", HX_FLAG_FIT_TO_IMAGE);
    EXPECT_EQ(b->m_iWidth, 100);
    EXPECT_EQ(b->m_iHeight, 100);
    // No image: nothing changes.
    b->SetValueByName("Image", "missing", HX_FLAG_FIT_TO_IMAGE);
    EXPECT_EQ(b->m_iWidth, 100);
}

TEST_F(BitmapTest, FrameListsReadNumbersAndRanges)
{
    hxBitmapWidget* b = MakeBitmap("b");
    // The range 1-500 stops after 200 entries, so the expected list is counted out here.
    std::vector<int32_t> oneTo200;
    for (int i = 1; i <= 200; ++i)
        oneTo200.push_back(i);
    const struct {
        const char* text;
        std::vector<int32_t> frames;
    } cases[] = {
        {"0,1,2,5-8", {0, 1, 2, 5, 6, 7, 8}},
        {"3-1", {3, 2, 1}},
        {"1-500", oneTo200},
        {"7", {7}},
        {"", {}},
        {"4,4-4", {4, 4}},
    };
    // The cases also fix that a range may run downwards, that an empty text gives an empty list
    // and that repeats are kept: "4,4-4" gives 4 twice, the second from a range of one. The
    // property's text comes back as it was written.
    for (const auto& c : cases) {
        b->SetValueByName("TileAnimFramesList", c.text, 0);
        EXPECT_EQ(b->m_vFrameList, c.frames) << c.text;
        EXPECT_EQ(Value(b, "TileAnimFramesList"), c.text);
    }
}

TEST_F(BitmapTest, DrawsTheFrameItsIndexNamesAndBlendsTheNextOneIn)
{
    // Each frame is as large as the widget, so a single frame fills the whole drawing and one
    // pixel in the middle is enough to tell which it was.
    Files({{"strip.tga", FramesTga({kRed, kGreen, kBlue, kWhite}, 10)}});
    hxBitmapWidget* b = MakeBitmap("b");
    b->SetValueByName("Width", "10", 0);
    b->SetValueByName("Height", "10", 0);
    b->SetValueByName("Image", "strip", 0);
    b->SetValueByName("TileAnimFramesCount", "4", 0);
    struct Case {
        const char* index;
        const char* mode;
        const char* list;
        int red, green, blue;
    };
    // The list 2-5 stands for the entries 2, 3, 4 and 5, so index 1 names frame 3 and index 2
    // names frame 4. For the blends, half white over a half-blue ground of (0, 0, 128) gives (128,
    // 128, 191), and half red over white gives (255, 128, 128).
    const Case cases[] = {
        {"3.0", "0", "", 255, 255, 255},    // frame 3
        {"4.0", "0", "", 255, 0, 0},        // wraps to frame 0
        {"1.0", "0", "2-5", 255, 255, 255}, // the list's second entry, 3
        {"2.0", "0", "2-5", 255, 255, 255}, // 4, clamped to 3
        {"3.5", "2", "", 255, 128, 128},    // frame 3, then frame 0 at half alpha over it
        {"2.5", "1", "", 128, 128, 191},    // frame 2 at half alpha, frame 3 at half alpha over it
        {"0.0", "7", "", 255, 0, 0},        // a whole index shows its frame alone
        {"3.5", "9", "", 255, 128, 128},    // other modes: as 2
    };
    for (const Case& c : cases) {
        // Every case sets all three properties, because the same widget is used throughout and a
        // list or mode left over from the case before would change the result.
        b->SetValueByName("TileAnimFrameIndex", c.index, 0);
        b->SetValueByName("GenerateTileFrames", c.mode, 0);
        b->SetValueByName("TileAnimFramesList", c.list, 0);
        auto image = Draw(b);
        const uint32_t pixel = At(*image, 5, 5);
        // The software blit at a half-pixel place keeps a few steps of rounding.
        EXPECT_NEAR(Channel(pixel, 16), c.red, 6) << c.index << " mode " << c.mode << " " << std::hex << pixel;
        EXPECT_NEAR(Channel(pixel, 8), c.green, 6) << c.index << " mode " << c.mode;
        EXPECT_NEAR(Channel(pixel, 0), c.blue, 6) << c.index << " mode " << c.mode;
    }
}

// Top half one colour, bottom half the other, frameSize pixels square each, side by side.
std::string HalvesTga(const std::vector<std::pair<uint32_t, uint32_t>>& frames, int frameSize)
{
    const int width = frameSize * static_cast<int>(frames.size());
    std::vector<uint32_t> pixels;
    for (int y = 0; y < frameSize; ++y)
        for (int x = 0; x < width; ++x) {
            const auto& [top, bottom] = frames[static_cast<size_t>(x / frameSize)];
            // The halves split at frameSize / 2: with 10-pixel frames, rows 0 to 4 take the first
            // colour and rows 5 to 9 the second. Unlike a frame of one colour, such a frame shows
            // which way it was turned.
            pixels.push_back(y < frameSize / 2 ? top : bottom);
        }
    return TgaBytes(width, frameSize, kTopLeft32, 32, pixels);
}

TEST_F(BitmapTest, TurnsCounterClockwiseAndShowsNegativeCountsAQuarterTurnedClockwise)
{
    // In the strip only the middle frame is red and blue. Its neighbours are green and white, so
    // showing the wrong frame cannot pass for a wrong turn.
    Files({{"halves.tga", HalvesTga({{kRed, kBlue}}, 10)},
           {"strip.tga", HalvesTga({{kGreen, kWhite}, {kRed, kBlue}, {kGreen, kWhite}}, 10)}});
    hxBitmapWidget* b = MakeBitmap("b");
    b->SetValueByName("Width", "10", 0);
    b->SetValueByName("Height", "10", 0);
    b->SetValueByName("Image", "halves", 0);
    auto upright = Draw(b);
    EXPECT_TRUE(Near(At(*upright, 5, 2), kRed));
    EXPECT_TRUE(Near(At(*upright, 5, 7), kBlue));
    // A positive turn moves the top to the left.
    b->SetValueByName("Rotate", "90", 0);
    // A quarter turn counter-clockwise takes the red top half to the left and the blue bottom half
    // to the right, so the samples move from the column x = 5 to the row y = 5.
    auto turned = Draw(b);
    EXPECT_TRUE(Near(At(*turned, 2, 5), kRed)) << std::hex << At(*turned, 2, 5);
    EXPECT_TRUE(Near(At(*turned, 7, 5), kBlue)) << std::hex << At(*turned, 7, 5);

    // Three frames of 10 x 10 in a 30 x 10 strip, a quarter turned clockwise: the top goes right.
    b->SetValueByName("Rotate", "0", 0);
    b->SetValueByName("Image", "strip", 0);
    b->SetValueByName("TileAnimFramesCount", "-3", HX_FLAG_FIT_TO_IMAGE);
    EXPECT_EQ(b->m_iWidth, 10);
    EXPECT_EQ(b->m_iHeight, 10);
    // Picks the middle frame, the one with red on top.
    b->SetValueByName("TileAnimFrameIndex", "1", 0);
    auto frame = Draw(b);
    // (The software turn leaves the outer columns of a turned picture unfilled: sampled inside.)
    EXPECT_TRUE(Near(At(*frame, 7, 5), kRed)) << std::hex << At(*frame, 7, 5);
    EXPECT_TRUE(Near(At(*frame, 4, 5), kBlue)) << std::hex << At(*frame, 4, 5);
}

TEST_F(BitmapTest, AdditiveBlendingAddsThePictureToWhatLiesBelow)
{
    Files({{"red.tga", FramesTga({kRed}, 4)}});
    hxBitmapWidget* b = MakeBitmap("b");
    b->SetValueByName("Width", "4", 0);
    b->SetValueByName("Height", "4", 0);
    b->SetValueByName("Image", "red", 0);
    // Without the property the opaque red covers the blue ground. With it the channels are added,
    // and red plus blue gives magenta.
    EXPECT_TRUE(Near(At(*Draw(b, kBlue), 1, 1), kRed));
    b->SetValueByName("AdditiveBlending", "1", 0);
    EXPECT_TRUE(Near(At(*Draw(b, kBlue), 1, 1), 0xFFFF00FF)) << std::hex << At(*Draw(b, kBlue), 1, 1);
}

TEST_F(BitmapTest, ALayoutSetsItsPropertiesWithoutResizingAndTheWriterSavesAllInOrder)
{
    // Written before Files is called, because Files builds the index over all that is in the
    // folder by then.
    m_tree.Write("screen/a/layout.xml",
                 "<?xml version=\"1.0\" ?>\n<WidgetLayout version=\"1\">\n"
                 "<Widget class=\"Bitmap\" name=\"rock\">\n"
                 "<Width value=\"30\" />\n<Image value=\"strip\" />\n<TileAnimFramesCount value=\"4\" />\n"
                 "<TileAnimFramesList value=\"1-2\" />\n<Distortion2y value=\"0.5\" />\n"
                 "</Widget>\n</WidgetLayout>\n");
    Files({{"strip.tga", FramesTga({kRed, kGreen, kBlue, kWhite}, 100)}});
    ASSERT_TRUE(Manager().LoadLayout("screen\\a\\layout.xml", true));
    auto* rock = dynamic_cast<hxBitmapWidget*>(Manager().FindWidget("rock"));
    ASSERT_NE(rock, nullptr);
    EXPECT_EQ(rock->m_iWidth, 30);
    EXPECT_EQ(rock->m_vFrameList, (std::vector<int32_t>{1, 2}));
    // The array holds x and y of each corner in turn, so Distortion2y is entry 3, and corner n
    // starts at entry 2 * (n - 1).
    EXPECT_EQ(rock->m_fDistortion[3], 0.5f);

    m_tree.Write("screen/b/notes.txt", ""); // the folder the editor saves into
    ASSERT_TRUE(Manager().SaveLayout("screen\\b\\layout.xml"));
    const std::string text = m_tree.Read("screen/b/layout.xml");
    const size_t widget = text.find("name=\"rock\"");
    ASSERT_NE(widget, std::string::npos) << text;
    size_t at = widget;
    for (int i = 0; i < rock->GetPropertyCount(); ++i) {
        // Each search starts where the last property was found, not at the top, so a property
        // saved out of order is missed and the test fails.
        const size_t next = text.find(std::string("<") + rock->GetPropertyName(i) + " value=", at);
        ASSERT_NE(next, std::string::npos) << rock->GetPropertyName(i);
        at = next;
    }
    EXPECT_NE(text.find("<Distortion2y value=\"0.500000\" />", widget), std::string::npos);
}

TEST_F(BitmapTest, TintsWithItsColoursAndFillsInTheTintWithoutAnImage)
{
    Files({{"white.tga", FramesTga({kWhite}, 4)}});
    hxBitmapWidget* b = MakeBitmap("b");
    b->SetValueByName("Width", "4", 0);
    b->SetValueByName("Height", "4", 0);
    b->SetValueByName("Image", "white", 0);
    b->SetValueByName("Color", "0xff808080", 0);
    b->SetValueByName("AnimColor", "0xff8080ff", 0);
    auto tinted = Draw(b);
    // The two colours are multiplied channel by channel: 0x80 * 0x80 / 0xFF is about 0x40 for red
    // and green, and 0x80 * 0xFF / 0xFF leaves 0x80 for blue.
    EXPECT_TRUE(Near(At(*tinted, 1, 1), 0xFF404080)) << std::hex << At(*tinted, 1, 1);

    // With no picture to be found the widget is filled with the product of both colours; AnimColor
    // is white here, so Color comes out unchanged.
    b->SetValueByName("Image", "missing", 0);
    b->SetValueByName("Color", "0xff102030", 0);
    b->SetValueByName("AnimColor", "0xffffffff", 0);
    auto filled = Draw(b);
    EXPECT_EQ(At(*filled, 3, 3), 0xFF102030u);
    // The same colour with zero alpha: the fill adds nothing and the black ground stays.
    b->SetValueByName("Color", "0x00102030", 0);
    auto nothing = Draw(b);
    EXPECT_EQ(At(*nothing, 3, 3), kBlack);
}

TEST_F(BitmapTest, LanguagePicturesAndHoverPicturesAreAskedForByName)
{
    Files({{"pic.tga", FramesTga({kRed}, 4)},
           {"pic_L2.tga", FramesTga({kGreen}, 4)},
           {"over.tga", FramesTga({kBlue}, 4)}});
    hxBitmapWidget* b = MakeBitmap("b");
    b->SetValueByName("Width", "4", 0);
    b->SetValueByName("Height", "4", 0);
    b->SetValueByName("Image", "pic", 0);
    b->SetValueByName("LangDependent", "1", 0);
    // Language 0 adds no suffix even though the widget depends on the language; language 2 turns
    // "pic" into "pic_L2".
    EXPECT_EQ(b->GetImageName(), "pic");
    EXPECT_TRUE(Near(At(*Draw(b), 1, 1), kRed));
    gLocTable.m_iLanguage = 2;
    EXPECT_EQ(b->GetImageName(), "pic_L2");
    EXPECT_TRUE(Near(At(*Draw(b), 1, 1), kGreen));
    // Back to language 0, so the red picture is the one to expect once the mouse has left.
    gLocTable.m_iLanguage = 0;

    b->SetValueByName("HoverImage", "over", 0);
    b->OnMouseEnter();
    EXPECT_TRUE(b->m_bMouseOver);
    EXPECT_TRUE(Near(At(*Draw(b), 1, 1), kBlue));
    b->OnMouseLeave();
    EXPECT_TRUE(Near(At(*Draw(b), 1, 1), kRed));
}

TEST_F(BitmapTest, AVideoImageShowsTheFrameItsIndexNames)
{
    // Opened as binary so that no byte of the clip is changed on its way into the data folder.
    std::ifstream in(std::string(VYRN_FIXTURES_DIR) + "/layout/video/clip.ogg", std::ios::binary);
    Files({{"Video/clip.ogg", std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())}});
    hxBitmapWidget* b = MakeBitmap("b");
    b->SetValueByName("Width", "32", 0);
    b->SetValueByName("Height", "32", 0);
    b->SetValueByName("Image", "video\\clip.ogg", 0);
    // The left half's luma is 40 + 2N in frame N; at its blue and red differences green is luma - 5.
    for (int frame : {0, 6, 3}) {
        // The frames are asked for in the order 0, 6, 3, so the video has to go back as well as
        // forward.
        b->SetValueByName("TileAnimFrameIndex", std::to_string(frame), 0);
        auto image = Draw(b);
        // Green is expected at 35, 47 and 41. Neighbouring frames lie 2 apart, so a tolerance of 1
        // still tells a frame from the one before or after it.
        EXPECT_NEAR(Channel(At(*image, 4, 4), 8), 40 + 2 * frame - 5, 1) << frame;
    }
}

TEST_F(BitmapTest, TheMaskDecidesWhereTheMouseIsTaken)
{
    // The two alphas lie right on either side of the limit: 0xB0 takes the mouse and 0xAF does
    // not.
    Files({{"button.tga", TgaBytes(2, 1, kTopLeft32, 32, {0xB0FFFFFF, 0xAFFFFFFF})},
           {"corner.tga", MaskTga(4, 4, [](int x, int y) { return x == 3 && y == 0; })}});
    hxBitmapWidget* b = MakeBitmap("b");
    EXPECT_TRUE(b->AcceptsMouseAt(70, 70)) << "no mask: the whole rectangle";
    b->SetValueByName("MaskImage", "button", 0);
    EXPECT_TRUE(b->AcceptsMouseAt(0, 0));
    EXPECT_FALSE(b->AcceptsMouseAt(1, 0));
    // The widget is still 100 x 100 and the mask only 2 x 1. The mask is not stretched over the
    // widget: x = 2 already lies beyond it and is refused.
    EXPECT_FALSE(b->AcceptsMouseAt(2, 0)) << "outside the mask";
    EXPECT_FALSE(b->AcceptsMouseAt(-1, 0));

    // Turned a quarter: the point is turned back about the mask's centre before the test.
    b->SetValueByName("MaskImage", "corner", 0);
    EXPECT_TRUE(b->AcceptsMouseAt(3, 0));
    b->SetValueByName("Rotate", "90", 0);
    // Turned back about the centre (2, 2), the point (3, 0) lands on (4, 3), which is outside the
    // 4 x 4 mask.
    EXPECT_FALSE(b->AcceptsMouseAt(3, 0));
    // The point (0, 1) turns back to (3, 0), the one solid pixel.
    EXPECT_TRUE(b->AcceptsMouseAt(0, 1));
}

TEST_F(BitmapTest, OpaqueBoundsAreScannedOnceUntilTheMaskIsSetAgain)
{
    // The blob covers columns 1 and 2 and rows 2 and 3. The bounds name the first and last solid
    // pixel, so right is 2 and bottom 3, not one past them.
    Files({{"blob.tga", MaskTga(4, 4, [](int x, int y) { return x >= 1 && x <= 2 && y >= 2; })},
           {"empty.tga", MaskTga(4, 4, [](int, int) { return false; })}});
    hxBitmapWidget* b = MakeBitmap("b");
    b->SetValueByName("Width", "4", 0);
    b->SetValueByName("Height", "4", 0);
    b->SetValueByName("MaskImage", "blob", 0);
    EXPECT_EQ(b->GetOpaqueLeft(), 1);
    EXPECT_EQ(b->GetOpaqueRight(), 2);
    EXPECT_EQ(b->GetOpaqueTop(), 2);
    EXPECT_EQ(b->GetOpaqueBottom(), 3);

    // The file changes under the same name: the kept bounds stand until "MaskImage" is set again.
    m_cache->Unload("blob");
    // The old picture was unloaded and the new file is registered below, so the next load would
    // see column 3 alone. The answer 1 after that can only come from the kept bounds.
    m_tree.Write("blob.tga", MaskTga(4, 4, [](int x, int) { return x == 3; }));
    GroupFileRegister("blob.tga");
    EXPECT_EQ(b->GetOpaqueLeft(), 1);
    b->SetValueByName("MaskImage", "blob", 0);
    EXPECT_EQ(b->GetOpaqueLeft(), 3);

    b->SetValueByName("MaskImage", "empty", 0);
    // With no solid pixel at all each of the four bounds is -1, which callers must not take for a
    // position.
    EXPECT_EQ(b->GetOpaqueLeft(), -1);
    EXPECT_EQ(b->GetOpaqueRight(), -1);
    EXPECT_EQ(b->GetOpaqueTop(), -1);
    EXPECT_EQ(b->GetOpaqueBottom(), -1);
}

TEST_F(BitmapTest, DistortionPullsTheCornersInForDrawingAndForTheMouse)
{
    Files({{"red.tga", FramesTga({kRed}, 10)},
           {"solid.tga", MaskTga(100, 100, [](int, int) { return true; })},
           {"left.tga", MaskTga(100, 100, [](int x, int) { return x < 50; })}});
    hxBitmapWidget* b = MakeBitmap("b");
    b->SetValueByName("Image", "red", 0);
    // The values are shares of the widget's size, measured inwards from each corner: 0.1 of 100
    // moves a corner by 10 pixels along each axis.
    for (const char* name : {"Distortion1x", "Distortion1y", "Distortion2x", "Distortion2y", "Distortion3x",
                             "Distortion3y", "Distortion4x", "Distortion4y"})
        b->SetValueByName(name, "0.1", 0);
    ASSERT_TRUE(b->HasDistortion());
    hxFloatPoint corners[4];
    b->GetDistortedCorners(corners);
    // Corners go round from the top left: 1 top left, 2 top right, 3 bottom right, 4 bottom left.
    // The square therefore runs from 10 to 90.
    EXPECT_NEAR(corners[0].x, 10.0f, 1e-4);
    EXPECT_NEAR(corners[0].y, 10.0f, 1e-4);
    EXPECT_NEAR(corners[2].x, 90.0f, 1e-4);
    EXPECT_NEAR(corners[3].y, 90.0f, 1e-4);

    auto image = Draw(b);
    EXPECT_TRUE(Near(At(*image, 50, 50), kRed)) << std::hex << At(*image, 50, 50);
    // Both points lie inside the widget but outside the inset square, so the ground shows through.
    EXPECT_EQ(At(*image, 5, 5), kBlack);
    EXPECT_EQ(At(*image, 95, 50), kBlack);

    // The inset square is a parallelogram: its points still take the mouse.
    b->SetValueByName("MaskImage", "solid", 0);
    EXPECT_TRUE(b->AcceptsMouseAt(50, 50));
    // Two pixels inside the bottom left corner at (10, 90), so the edges of the area are tested
    // and not just its middle.
    EXPECT_TRUE(b->AcceptsMouseAt(12, 88));
    EXPECT_FALSE(b->AcceptsMouseAt(5, 5));
    EXPECT_FALSE(b->AcceptsMouseAt(95, 50));

    // A trapezoid (the top edge pulled in): the quadratic case, mapped onto the mask.
    for (const char* name : {"Distortion1y", "Distortion2y", "Distortion3x", "Distortion3y", "Distortion4x",
                             "Distortion4y"})
        b->SetValueByName(name, "0", 0);
    // The top edge now runs from 20 to 80 and the bottom edge from 0 to 100, so the sides are no
    // longer parallel.
    b->SetValueByName("Distortion1x", "0.2", 0);
    b->SetValueByName("Distortion2x", "0.2", 0);
    EXPECT_TRUE(b->AcceptsMouseAt(50, 50));
    EXPECT_FALSE(b->AcceptsMouseAt(5, 5));
    // At y = 5 the shape runs from 19 to 81. The point x = 25 lies (25 - 19) / 62, about a tenth
    // of the way across, so it maps to the mask's solid left half; x = 75 lies about nine tenths
    // across and maps to the clear right half.
    b->SetValueByName("MaskImage", "left", 0);
    EXPECT_TRUE(b->AcceptsMouseAt(25, 5));  // near the left end of the narrow top edge
    EXPECT_FALSE(b->AcceptsMouseAt(75, 5)); // near its right end: the mask's right half
    EXPECT_TRUE(b->AcceptsMouseAt(10, 95));
    EXPECT_FALSE(b->AcceptsMouseAt(90, 95));
}

TEST_F(BitmapTest, InTheEditorItMarksItsPointerAndTheOutlineOfItsDistortion)
{
    // Both frames are black on a black ground, so a green pixel can only come from the editor's
    // marks.
    Files({{"dark.tga", FramesTga({kBlack, kBlack}, 10)}});
    Start(true);
    hxBitmapWidget* b = MakeBitmap("b");
    b->SetValueByName("Image", "dark", 0);
    b->SetValueByName("TileAnimFramesCount", "2", 0);
    b->SetValueByName("PointerX", "20", 0);
    b->SetValueByName("PointerY", "30", 0);
    b->SetValueByName("Distortion1y", "0.1", 0);
    b->SetValueByName("Distortion2y", "0.1", 0);
    auto unselected = Draw(b);
    // A green cross over the pointer point.
    EXPECT_TRUE(Near(At(*unselected, 20, 30), kGreen));
    // Five pixels left and up from the pointer at (20, 30): the arms of the cross run diagonally.
    EXPECT_TRUE(Near(At(*unselected, 15, 25), kGreen));
    // This point lies on the distorted top edge, which must stay undrawn while the widget is not
    // selected.
    EXPECT_FALSE(Near(At(*unselected, 50, 10), kGreen));
    // Selected, the distorted outline shows too: the top edge runs 10 pixels down.
    b->m_bSelected = true;
    auto selected = Draw(b);
    EXPECT_TRUE(Near(At(*selected, 50, 10), kGreen));
    // Outside the editor neither is drawn.
    Start(false);
    // A new widget is made in the restarted layer. It gets the same pointer as before, so only the
    // missing editor mode can account for the missing cross.
    b = MakeBitmap("b2");
    b->SetValueByName("Image", "dark", 0);
    b->SetValueByName("PointerX", "20", 0);
    b->SetValueByName("PointerY", "30", 0);
    EXPECT_FALSE(Near(At(*Draw(b), 20, 30), kGreen));
}

TEST_F(BitmapTest, TheEditorDragsTheDistortionCornerNearestItsPoint)
{
    hxBitmapWidget* b = MakeBitmap("b");
    // Moved away from the origin so that a mix-up of the widget's coordinates and its parent's
    // would show.
    b->Move(200.0f, 100.0f);
    for (const char* name : {"Distortion1x", "Distortion1y", "Distortion2x", "Distortion2y", "Distortion3x",
                             "Distortion3y", "Distortion4x", "Distortion4y"})
        b->SetValueByName(name, "0.1", 0);
    auto send = [](int x, int y) {
        // The record is packed, so its fields are written at their byte offsets into a zeroed
        // buffer of the record's size and the buffer is then sent as a message.
        unsigned char record[HX_CORNER_RECORD_SIZE] = {};
        hxWriteField<int32_t>(record, 0, HXE_DISTORTION_CORNER);
        hxWriteField<int32_t>(record, HXO_CORNER_X, x);
        hxWriteField<int32_t>(record, HXO_CORNER_Y, y);
        hxSendEditorMessage(reinterpret_cast<hxEditorMessage*>(record), HX_SEND_EVERYONE, nullptr);
    };
    // Corner 3 is at (90, 90) in the widget, (290, 190) in its parent.
    send(280, 185);
    // The point (280, 185) is (80, 85) in the widget, which is 20 and 15 pixels from its bottom
    // right corner, so corner 3 gets 0.2 and 0.15. Its values are entries 4 and 5; corner 1 keeps
    // its own.
    EXPECT_NEAR(b->m_fDistortion[4], 0.2f, 1e-6);
    EXPECT_NEAR(b->m_fDistortion[5], 0.15f, 1e-6);
    EXPECT_NEAR(b->m_fDistortion[0], 0.1f, 1e-6);
    // Too far from every corner: nothing moves; beyond the widget the value is clamped.
    send(250, 150);
    EXPECT_NEAR(b->m_fDistortion[4], 0.2f, 1e-6);
    // This is (-5, -5) in the widget, near corner 1 at (10, 10). Taken as it is, it would give
    // -0.05 on both axes; the clamp makes it 0.
    send(195, 95);
    EXPECT_EQ(b->m_fDistortion[0], 0.0f);
    EXPECT_EQ(b->m_fDistortion[1], 0.0f);
}

TEST_F(BitmapTest, RunsItsCallbacksByName)
{
    hxBitmapWidget* b = MakeBitmap("b");
    // The widget stores only names, so each name needs a registered function before an event can
    // reach the log.
    for (const char* name : {"Click", "Up", "Enter", "Leave", "Drag", "Move"})
        Register(name);
    b->SetValueByName("OnClickCallback", "Click", 0);
    b->SetValueByName("OnMouseUpCallback", "Up", 0);
    b->SetValueByName("OnMouseEnterCallback", "Enter", 0);
    b->SetValueByName("OnMouseLeaveCallback", "Leave", 0);
    b->SetValueByName("OnMouseDragCallback", "Drag", 0);
    b->SetValueByName("OnMouseMoveCallback", "Move", 0);
    // The log holds the sender as the base type, so the pointer is converted once for the
    // comparisons.
    hxWidget* self = b;

    {
        plat::DebugOutputCapture capture;
        b->OnMouseDown(10, 20, 1);
        // Running a callback also writes a debug line with its name. The capture covers just this
        // one click.
        EXPECT_NE(capture.Text().find("hxRegisterCallback::Run( Click )\n"), std::string::npos);
    }
    ASSERT_EQ(m_log.calls.size(), 1u);
    EXPECT_EQ(m_log.calls[0].sender, self);
    EXPECT_EQ(m_log.calls[0].x, 10);
    EXPECT_EQ(m_log.calls[0].y, 20);
    EXPECT_EQ(m_log.calls[0].button, 0);

    // The right button runs no click, but its release runs the up callback with button 1.
    b->OnMouseDown(3, 4, -1);
    // A negative click count stands for the right button. The press leaves the log as it was, so
    // the left button alone runs the click callback.
    EXPECT_EQ(m_log.calls.size(), 1u);
    b->OnMouseUp(3, 4, -2);
    ASSERT_EQ(m_log.calls.size(), 2u);
    EXPECT_EQ(m_log.calls[1].button, 1);
    // The sign goes into the button and the count arrives as a positive number: -2 gives button 1
    // and two clicks.
    EXPECT_EQ(m_log.calls[1].clickCount, 2);

    b->OnMouseDrag(5, 6);
    b->OnMouseMove(7, 8);
    b->OnMouseEnter();
    b->OnMouseLeave();
    // Drag, move, enter and leave each add one entry in the order they were called, which the
    // indexes 2 to 5 below depend on.
    ASSERT_EQ(m_log.calls.size(), 6u);
    EXPECT_EQ(m_log.calls[2].x, 5);
    EXPECT_EQ(m_log.calls[3].y, 8);
    EXPECT_EQ(m_log.calls[4].sender, self);
    EXPECT_EQ(m_log.calls[5].sender, self);

    // Unregistered or empty names do nothing.
    b->SetValueByName("OnClickCallback", "Nobody", 0);
    b->OnMouseDown(1, 1, 1);
    b->SetValueByName("OnClickCallback", "", 0);
    b->OnMouseDown(1, 1, 1);
    // The log has not grown: neither the unknown name nor the empty one ran anything, and the old
    // name "Click" was no longer used.
    EXPECT_EQ(m_log.calls.size(), 6u);
}

TEST_F(BitmapTest, TheHoverAnimationLoopsWhileTheMouseIsOver)
{
    ASSERT_NE(gAnimationManager, nullptr);
    // Made under the name the widget will ask for, so the lookup finds it in the manager's cache
    // and needs no file.
    AnimationContainer* hover = gAnimationManager->CreateAnimation("glow.anim");
    hxBitmapWidget* b = MakeBitmap("b");
    b->SetValueByName("HoverAnimation", "glow.anim", 0);
    b->SetValueByName("HoverAnimationStartFrame", "2", 0);
    b->SetValueByName("HoverAnimationEndFrame", "5", 0);
    b->OnMouseEnter();
    EXPECT_FALSE(hover->m_bPaused);
    EXPECT_TRUE(hover->m_bLoop);
    EXPECT_EQ(hover->m_iStartFrame, 2);
    EXPECT_EQ(hover->m_iEndFrame, 5);
    b->OnMouseLeave();
    EXPECT_TRUE(hover->m_bPaused);
    // Leaving does more than pause: the animation goes back to its start frame, so the next entry
    // begins from the same place.
    EXPECT_EQ(hover->m_iCurrentFrame, 2);

    // A name the manager cannot find is passed over.
    b->SetValueByName("HoverAnimation", "missing.anim", 0);
    b->OnMouseEnter();
    b->OnMouseLeave();
    // Looking for the missing name on entering and leaving must not add an entry for it to the
    // cache.
    EXPECT_EQ(gAnimationManager->m_mapAnimations.count("missing.anim"), 0u);
}

} // namespace
