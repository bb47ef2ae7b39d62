// The resource cache over a throw-away data folder: lookups by name, budget eviction, videos, fonts, and
// live reload with the real directory watcher (inotify) on that folder. The test clock drives the quiet
// period; waits for the watcher's thread are bounded.
#include "layout/hxResourceCache.h"

#include "core/GameClock.h"
#include "files/DataTree.h"
#include "files/GroupFile.h"
#include "files/ImageLib.h"
#include "files/ImageTestSupport.h"
#include "platform/Clock.h"
#include "platform/DebugOutput.h"
#include "render/D3DTestSupport.h"
#include "render/ImageFont.h"
#include "render/MemoryImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using imagetest::TgaBytes;

constexpr uint8_t kTopLeft32 = 0x28;

// A TGA of one colour (0xAARRGGBB).
std::string SolidTga(int width, int height, uint32_t color)
{
    return TgaBytes(width, height, kTopLeft32, 32, std::vector<uint32_t>(static_cast<size_t>(width * height), color));
}

uint32_t FirstPixel(Vyrn::Image* image) { return static_cast<Vyrn::MemoryImage*>(image)->GetBits()[0]; }

int32_t gState = 0;
int32_t CurrentState() { return gState; }

class hxResourceCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(tree.Root().empty());
        ResetGlobals();
        gCacheGameState = &CurrentState;
    }
    void TearDown() override
    {
        cache.reset();
        ResetGlobals();
        FreeFileIndex();
        gBaseFolder.clear();
    }
    static void ResetGlobals()
    {
        plat::CriticalSectionLock lock(gChangedFilesLock);
        gChangedFiles.clear();
        gAllFilesChanged = false;
        gCacheGameState = nullptr;
        gState = 0;
    }

    // Indexes the data folder and makes a cache that watches it.
    void Start(bool watch = true)
    {
        BuildFileIndex(tree.Root());
        cache = std::make_unique<hxResourceCache>(watch ? tree.Root() : std::string());
        // The watcher watches the folders below on its own thread; a change before that may go unseen.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (watch && !cache->IsWatchingEveryFolder() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(!watch || cache->IsWatchingEveryFolder()) << "the watcher never watched every folder";
    }

    // Waits (bounded, real time) until the watcher has noted the name.
    bool SeenChange(const std::string& key)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline) {
            {
                plat::CriticalSectionLock lock(gChangedFilesLock);
                if (gChangedFiles.count(key))
                    return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    DataTree tree;
    plat::TestClock clock;
    std::unique_ptr<hxResourceCache> cache;
};

// A PNG of one colour, written by our own writer.
void WritePng(const DataTree& tree, const std::string& relative, uint32_t color)
{
    ImageLib::Image image(2, 2);
    std::fill(image.GetBits(), image.GetBits() + 4, color);
    ASSERT_TRUE(ImageLib::WritePngImage(tree.Path(relative), &image));
}

TEST_F(hxResourceCacheTest, NamesFindTheirEntryWhateverTheirCase)
{
    tree.Write("Scenes/Rock.tga", SolidTga(4, 4, 0xFF112233));
    WritePng(tree, "pic.png", 0xFF445566);
    WritePng(tree, "other.png", 0xFF778899);
    Start(false);

    Vyrn::Image* rock = cache->GetImage("SCENES\\rock");
    ASSERT_NE(rock, nullptr);
    EXPECT_EQ(FirstPixel(rock), 0xFF112233u);
    EXPECT_EQ(cache->GetImage("scenes\\Rock"), rock);
    EXPECT_EQ(cache->m_mapImages.size(), 1u);

    // A name without its extension finds the entry cached with ".png"...
    Vyrn::Image* pic = cache->GetImage("Pic.png");
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(cache->GetImage("pic"), pic);
    EXPECT_EQ(cache->m_mapImages.size(), 2u);
    // ...but a name with it does not find the entry cached without: it loads its own.
    Vyrn::Image* other = cache->GetImage("other");
    ASSERT_NE(other, nullptr);
    Vyrn::Image* otherPng = cache->GetImage("other.png");
    ASSERT_NE(otherPng, nullptr);
    EXPECT_NE(otherPng, other);
    EXPECT_EQ(FirstPixel(otherPng), 0xFF778899u);
    EXPECT_EQ(cache->m_mapImages.size(), 4u);

    // Nothing to load: null, and nothing cached.
    EXPECT_EQ(cache->GetImage(""), nullptr);
    EXPECT_EQ(cache->GetImage("missing"), nullptr);
    EXPECT_EQ(cache->GetHitMask("missing"), nullptr);
    EXPECT_EQ(cache->GetHitMask(""), nullptr);
    EXPECT_EQ(cache->m_mapImages.size(), 4u);
}

TEST_F(hxResourceCacheTest, HitMasksComeWithTheirImages)
{
    // Alpha 0xB0 is solid enough to click, 0xAF is not.
    tree.Write("button.tga", TgaBytes(2, 1, kTopLeft32, 32, {0xB0FFFFFF, 0xAFFFFFFF}));
    Start(false);
    HitMask* mask = cache->GetHitMask("Button");
    ASSERT_NE(mask, nullptr);
    EXPECT_TRUE(mask->Test(0, 0));
    EXPECT_FALSE(mask->Test(1, 0));
    EXPECT_EQ(cache->m_mapImages.size(), 1u);
    Vyrn::Image* image = cache->GetImage("button");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(cache->GetHitMask("button"), mask);
    EXPECT_EQ(cache->m_mapImages.begin()->second->m_pImage.get(), image);
}

TEST_F(hxResourceCacheTest, EveryUseStampsTheEntryWithTimeAndState)
{
    tree.Write("a.tga", SolidTga(1, 1, 0xFF000000));
    Start(false);
    gState = 7;
    ASSERT_NE(cache->GetImage("a"), nullptr);
    const hxCacheEntry& entry = *cache->m_mapImages.at("a");
    EXPECT_EQ(entry.m_stamp.m_iState, 7);
    const float first = entry.m_stamp.m_fTime;
    EXPECT_FLOAT_EQ(first, static_cast<float>(GetGameTime()));
    clock.AdvanceMs(500);
    gState = 9;
    cache->GetHitMask("A");
    EXPECT_EQ(entry.m_stamp.m_iState, 9);
    EXPECT_NEAR(entry.m_stamp.m_fTime - first, 0.5f, 0.01f);
}

// Entries of a given size in MB without pixels (an image's size is what the estimate reads).
void AddSizedEntry(hxResourceCache& cache, const std::string& key, int megabytes, int32_t state, float time)
{
    auto entry = std::make_unique<hxCacheEntry>();
    auto image = std::make_shared<Vyrn::MemoryImage>(nullptr);
    image->Create(512, megabytes * 512);
    entry->m_pImage = image;
    entry->m_stamp = {time, state};
    cache.m_mapImages[key] = std::move(entry);
}

TEST_F(hxResourceCacheTest, OverTheBudgetTheOldestEntryOfAnotherStateGoesOnePerUpdate)
{
    Start(false);
    gState = 3;
    AddSizedEntry(*cache, "a", 100, 1, 5.0f);
    AddSizedEntry(*cache, "b", 100, 2, 3.0f);
    AddSizedEntry(*cache, "c", 100, 1, 1.0f);
    AddSizedEntry(*cache, "d", 100, 3, 0.0f); // used now: never evicted
    AddSizedEntry(*cache, "e", 10, 2, 3.0f);  // the same time as "b", later in key order
    EXPECT_EQ(cache->GetMemoryMB(), 410);
    std::shared_ptr<Vyrn::Image> held = cache->m_mapImages.at("b")->m_pImage;

    cache->TrimToBudget();
    EXPECT_EQ(cache->m_mapImages.count("c"), 0u);
    EXPECT_EQ(cache->m_mapImages.size(), 4u);
    cache->TrimToBudget();
    EXPECT_EQ(cache->m_mapImages.count("b"), 0u);
    EXPECT_EQ(cache->GetMemoryMB(), 210);
    cache->TrimToBudget();
    EXPECT_EQ(cache->m_mapImages.size(), 3u) << "within the budget nothing goes";
    // A holder keeps its image past the eviction.
    EXPECT_EQ(held.use_count(), 1);
    EXPECT_EQ(held->GetWidth(), 512);

    // Only entries of the current state left over the budget: they stay.
    AddSizedEntry(*cache, "f", 200, 3, 0.0f);
    cache->TrimToBudget();
    cache->TrimToBudget();
    EXPECT_EQ(cache->m_mapImages.count("a"), 0u);
    EXPECT_EQ(cache->m_mapImages.count("e"), 0u);
    cache->TrimToBudget();
    EXPECT_EQ(cache->m_mapImages.size(), 2u);
    EXPECT_EQ(cache->GetMemoryMB(), 300);
}

TEST_F(hxResourceCacheTest, UnloadDestroysOneEntryAndTheNextRequestLoadsAgain)
{
    tree.Write("a.tga", SolidTga(1, 1, 0xFF000001));
    Start(false);
    std::shared_ptr<Vyrn::Image> held = cache->GetImageRef("a");
    ASSERT_NE(held, nullptr);
    cache->Unload("A.TGA"); // not the name it is cached under
    EXPECT_EQ(cache->m_mapImages.size(), 1u);
    cache->Unload("A");
    EXPECT_TRUE(cache->m_mapImages.empty());
    EXPECT_EQ(FirstPixel(held.get()), 0xFF000001u);
    std::shared_ptr<Vyrn::Image> again = cache->GetImageRef("a");
    EXPECT_NE(again, held);
}

TEST_F(hxResourceCacheTest, FontsAreMadeOnceByTheirExactName)
{
    Start(false);
    Vyrn::ImageFont* font = cache->GetFont("fonts\\missing.txt");
    ASSERT_NE(font, nullptr) << "a descriptor that fails still gives a font";
    EXPECT_EQ(cache->GetFont("fonts\\missing.txt"), font);
    EXPECT_NE(cache->GetFont("FONTS\\missing.txt"), font);
    EXPECT_EQ(cache->m_mapFonts.size(), 2u);
}

std::string Clip()
{
    std::ifstream in(std::string(VYRN_FIXTURES_DIR) + "/layout/video/clip.ogg", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The left half's luma of the clip's frame N is 40 + 2N; there (Cb 200, Cr 100) the picture's green
// channel is the luma less 5.
int FrameShown(Vyrn::Image* image)
{
    const uint32_t pixel = static_cast<Vyrn::MemoryImage*>(image)->GetBits()[4 * 32 + 4];
    const int green = static_cast<int>((pixel >> 8) & 0xFF);
    return (green + 5 - 40) / 2;
}

TEST_F(hxResourceCacheTest, OggNamesBecomeVideoPicturesAtTheRequestedFrame)
{
    tree.Write("Video/Intro.ogg", Clip());
    tree.Write("Video/broken.ogg", Clip().substr(0, 300));
    Start(false);
    const std::string name = "video\\intro.ogg";
    EXPECT_EQ(cache->GetCachedVideo(name), nullptr) << "never loads";

    Vyrn::Image* image = cache->GetImage(name, 0);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetWidth(), 32);
    EXPECT_EQ(FrameShown(image), 0);
    hxVideoController* video = cache->GetCachedVideo(name);
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(cache->GetCachedVideo("VIDEO\\INTRO.OGG"), video);

    // The whole picture takes clicks.
    HitMask* mask = cache->GetHitMask(name);
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->width, 32);
    EXPECT_TRUE(mask->Test(31, 31));

    {
        // The frame shown, or no frame: nothing is decoded.
        plat::DebugOutputCapture capture;
        EXPECT_EQ(cache->GetImage(name, 0), image);
        EXPECT_EQ(cache->GetImage(name, -1), image);
        EXPECT_EQ(capture.Text(), "");
    }
    // A frame far ahead takes several requests, and each one moves the picture toward it.
    EXPECT_EQ(cache->GetImage(name, 25), image);
    EXPECT_EQ(FrameShown(image), 10);
    EXPECT_EQ(cache->GetImage(name, 25), image);
    EXPECT_EQ(FrameShown(image), 20);
    cache->GetImage(name, 25);
    EXPECT_EQ(FrameShown(image), 25);
    EXPECT_EQ(cache->m_mapImages.at(name)->m_iVideoFrame, 25);

    // A video that does not open caches nothing.
    EXPECT_EQ(cache->GetImage("video\\broken.ogg", 0), nullptr);
    EXPECT_EQ(cache->GetImage("video\\none.ogg", 0), nullptr);
    EXPECT_EQ(cache->m_mapImages.size(), 1u);
}

TEST_F(hxResourceCacheTest, AVideoLoadedFarAheadCatchesUpOverLaterRequests)
{
    tree.Write("intro.ogg", Clip());
    Start(false);
    Vyrn::Image* image = cache->GetImage("intro.ogg", 15);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(FrameShown(image), 9);
    EXPECT_EQ(cache->m_mapImages.at("intro.ogg")->m_iVideoFrame, -1);
    cache->GetImage("intro.ogg", 15);
    EXPECT_EQ(FrameShown(image), 15);
}

TEST(hxResourceCacheNamesTest, AChangedFileReloadsOnlyTheKeysTheLoaderReadsItFor)
{
    EXPECT_EQ(hxCacheKeyForm("Scenes/Deep/Rock.PNG"), "scenes\\deep\\rock.png");
    struct Case {
        const char* key;
        const char* file;
        bool reloads;
    };
    const Case cases[] = {
        {"scenes\\rock", "scenes\\rock.png", true},
        {"scenes\\rock", "scenes\\rock.tga", true},
        {"scenes\\rock", "scenes\\_rock.png", true}, // alpha image before the name
        {"scenes\\rock", "scenes\\rock_.jpg", true}, // alpha image after it
        {"scenes/rock", "scenes\\rock.gif", true},
        {"scenes\\rock", "scenes\\rocks.png", false}, // begins with the key, but another picture
        {"scenes\\rock", "scenes\\rock.ogg", false},
        {"scenes\\rock", "rock.png", false},
        {"pic.png", "pic.png", true},
        {"pic.png", "_pic.png", true},
        {"pic.png", "pic.png.png", false},
        {"pic.png", "pic.jpg", false},
        {"video\\intro.ogg", "video\\intro.ogg", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hxImageFileNamesForKey(c.key).count(c.file) != 0, c.reloads) << c.key << " / " << c.file;
}

TEST_F(hxResourceCacheTest, AFileChangedOnDiskReloadsIntoTheSameImageAfterAQuietPeriod)
{
    tree.Write("Scenes/Rock.tga", TgaBytes(2, 1, kTopLeft32, 32, {0xFFFF0000, 0x00FF0000}));
    tree.Write("Scenes/Rocks.tga", SolidTga(1, 1, 0xFF00FF00));
    Start();
    Vyrn::Image* rock = cache->GetImage("scenes\\rock");
    ASSERT_NE(rock, nullptr);
    std::shared_ptr<Vyrn::Image> held = cache->GetImageRef("scenes\\rock");
    HitMask* mask = cache->GetHitMask("scenes\\rock");
    ASSERT_FALSE(mask->Test(1, 0));
    auto* rocks = static_cast<Vyrn::MemoryImage*>(cache->GetImage("scenes\\rocks"));
    const int32_t rocksChanges = rocks->m_bitsChangedCount;

    // Written in place, larger than before (the file index learns the new size), the second pixel
    // now solid.
    tree.Write("Scenes/Rock.tga", TgaBytes(3, 1, kTopLeft32, 32, {0xFF0000FF, 0xFF0000FF, 0xFF0000FF}));
    ASSERT_TRUE(SeenChange("scenes\\rock.tga"));
    clock.AdvanceMs(hxResourceCache::kQuietMs - 1);
    cache->GetImage("scenes\\rock");
    EXPECT_EQ(FirstPixel(rock), 0xFFFF0000u) << "still within the quiet period";
    clock.AdvanceMs(1);
    EXPECT_EQ(cache->GetImage("scenes\\rock"), rock);
    EXPECT_EQ(rock->GetWidth(), 3);
    EXPECT_EQ(FirstPixel(rock), 0xFF0000FFu);
    EXPECT_EQ(FirstPixel(held.get()), 0xFF0000FFu) << "holders see the new picture";
    EXPECT_EQ(cache->GetHitMask("scenes\\rock"), mask);
    EXPECT_EQ(mask->width, 3);
    EXPECT_TRUE(mask->Test(1, 0));
    EXPECT_EQ(rocks->m_bitsChangedCount, rocksChanges) << "a name that only begins with the key reloads nothing";
    {
        plat::CriticalSectionLock lock(gChangedFilesLock);
        EXPECT_EQ(gChangedFiles, std::set<std::string>()) << "loading a file is no change of it";
    }
}

TEST_F(hxResourceCacheTest, ChangesCloseTogetherReloadTogetherOnceTheLastHasSettled)
{
    tree.Write("a.tga", SolidTga(1, 1, 0xFF000001));
    tree.Write("Sub/b.tga", SolidTga(1, 1, 0xFF000002));
    Start();
    Vyrn::Image* a = cache->GetImage("a");
    Vyrn::Image* b = cache->GetImage("sub\\b");
    ASSERT_TRUE(a && b);

    tree.Write("a.tga", SolidTga(1, 1, 0xFF0000A1));
    ASSERT_TRUE(SeenChange("a.tga"));
    clock.AdvanceMs(1500);
    // An editor's save: written beside and renamed into place.
    ASSERT_TRUE(plat::WriteFileAtomic(tree.Path("Sub/b.tga"), SolidTga(1, 1, 0xFF0000B2)));
    ASSERT_TRUE(SeenChange("sub\\b.tga"));
    clock.AdvanceMs(1500);
    cache->GetImage("a");
    EXPECT_EQ(FirstPixel(a), 0xFF000001u);
    EXPECT_EQ(FirstPixel(b), 0xFF000002u);
    clock.AdvanceMs(500);
    cache->GetHitMask("a");
    EXPECT_EQ(FirstPixel(a), 0xFF0000A1u);
    EXPECT_EQ(FirstPixel(b), 0xFF0000B2u);
}

TEST_F(hxResourceCacheTest, AFileThatNoLongerLoadsLeavesTheOldPicture)
{
    tree.Write("a.tga", TgaBytes(1, 1, kTopLeft32, 32, {0xFF000001}));
    tree.Write("clip.ogg", Clip());
    Start();
    Vyrn::Image* a = cache->GetImage("a");
    HitMask* mask = cache->GetHitMask("a");
    hxVideoController* video = nullptr;
    ASSERT_NE(cache->GetImage("clip.ogg", 0), nullptr);
    video = cache->GetCachedVideo("clip.ogg");

    tree.Write("a.tga", "half written");
    tree.Write("clip.ogg", Clip().substr(0, 100));
    ASSERT_TRUE(SeenChange("a.tga"));
    ASSERT_TRUE(SeenChange("clip.ogg"));
    clock.AdvanceMs(hxResourceCache::kQuietMs);
    EXPECT_EQ(cache->GetImage("a"), a);
    EXPECT_EQ(FirstPixel(a), 0xFF000001u);
    EXPECT_EQ(cache->GetHitMask("a"), mask);
    EXPECT_EQ(mask->width, 1);
    // Videos are not reloaded: the controller goes on with the file it opened.
    EXPECT_EQ(cache->GetCachedVideo("clip.ogg"), video);
}

TEST_F(hxResourceCacheTest, WhenTheWatcherLostTrackEveryImageReloads)
{
    tree.Write("a.tga", SolidTga(1, 1, 0xFF000001));
    tree.Write("b.tga", SolidTga(1, 1, 0xFF000002));
    Start(false);
    Vyrn::Image* a = cache->GetImage("a");
    Vyrn::Image* b = cache->GetImage("b");
    ASSERT_TRUE(a && b);
    tree.Write("a.tga", SolidTga(1, 1, 0xFF0000A1));
    tree.Write("b.tga", SolidTga(1, 1, 0xFF0000B2));
    {
        // What the watcher notes when the system's queue overflowed.
        plat::CriticalSectionLock lock(gChangedFilesLock);
        gAllFilesChanged = true;
    }
    clock.AdvanceMs(hxResourceCache::kQuietMs);
    cache->GetImage("a");
    EXPECT_EQ(FirstPixel(a), 0xFF0000A1u);
    EXPECT_EQ(FirstPixel(b), 0xFF0000B2u);
}

TEST_F(hxResourceCacheTest, ImagesOfNewFilesAndFoldersLoadOnceTheyAreSeen)
{
    Start();
    EXPECT_EQ(cache->GetImage("later\\pic"), nullptr);
    tree.Write("Later/pic.tga", SolidTga(1, 1, 0xFF123456));
    ASSERT_TRUE(SeenChange("later\\pic.tga"));
    clock.AdvanceMs(hxResourceCache::kQuietMs);
    cache->ReloadChanged();
    Vyrn::Image* pic = cache->GetImage("later\\pic");
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(FirstPixel(pic), 0xFF123456u);
}


// --- Pictures drawn through textures ---

// The cache over a data folder, its pictures made for a Direct3D interface on a block of memory.
class hxFilePictureTest : public hxResourceCacheTest {
protected:
    hxFilePicture* Picture(const std::string& name) { return dynamic_cast<hxFilePicture*>(cache->GetImage(name)); }
    std::vector<uint32_t> Frame() const { return display.m_pixels; }
    void Draw(hxFilePicture* picture)
    {
        display.m_d3D.Blt(picture, 3, 2, Vyrn::Rect(0, 0, picture->m_width, picture->m_height), Vyrn::gColorWhite,
                         Vyrn::DRAWMODE_NORMAL, false);
        display.m_d3D.Flush();
    }

    VyrnTest::D3DFixture display{80, 60};
};

// Every channel with its low bits set, so that fewer bits per channel would show.
std::vector<uint32_t> Pattern(int width, int height, uint32_t alpha)
{
    std::vector<uint32_t> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back(alpha << 24 | static_cast<uint32_t>((x * 37 + y) & 0xFF) << 16 |
                             static_cast<uint32_t>((y * 29 + 7) & 0xFF) << 8 | static_cast<uint32_t>((x + y * 3) | 1));
    return pixels;
}

TEST_F(hxFilePictureTest, APictureInItsTexturesIsReadAgainFromItsFileAsItWas)
{
    struct Case {
        const char* name;
        uint32_t alpha; // opaque pictures keep 16 bits a texel, translucent ones 32
    };
    const Case cases[] = {{"opaque", 0xFF}, {"translucent", 0x80}};
    for (const Case& c : cases)
        tree.Write(std::string(c.name) + ".tga", TgaBytes(70, 40, kTopLeft32, 32, Pattern(70, 40, c.alpha)));
    Start(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint32_t> pixels = Pattern(70, 40, c.alpha);
        hxFilePicture* picture = Picture(c.name);
        ASSERT_NE(picture, nullptr);
        ASSERT_TRUE(display.m_d3D.PrepareImage(picture));
        EXPECT_EQ(picture->mBits, nullptr) << "the textures hold the picture";
        const uint32_t* bits = picture->GetBits();
        ASSERT_NE(bits, nullptr);
        EXPECT_EQ(std::vector<uint32_t>(bits, bits + pixels.size()), pixels);
        EXPECT_EQ(bits[pixels.size()], Vyrn::MEMORYIMAGE_GUARD_WORD);
        // Read, not changed: the textures still hold the picture and nothing is made again.
        EXPECT_TRUE(picture->IsAsFile());
        picture->PurgeBits();
        EXPECT_EQ(picture->mBits, nullptr);
    }
}

TEST_F(hxFilePictureTest, APictureChangedInMemoryKeepsItsPixels)
{
    tree.Write("sign.tga", TgaBytes(4, 2, kTopLeft32, 32, Pattern(4, 2, 0xFF)));
    Start(false);
    hxFilePicture* picture = Picture("sign");
    ASSERT_NE(picture, nullptr);
    ASSERT_TRUE(display.m_d3D.PrepareImage(picture));
    picture->GetBits()[5] = 0xFF123456;
    picture->BitsChanged();
    EXPECT_FALSE(picture->IsAsFile());
    ASSERT_TRUE(display.m_d3D.PrepareImage(picture));
    picture->PurgeBits();
    picture->DeleteNativeData();
    ASSERT_NE(picture->mBits, nullptr) << "the file no longer holds these pixels";
    EXPECT_EQ(picture->GetBits()[5], 0xFF123456u);
}

TEST_F(hxFilePictureTest, AfterADisplayChangeAReleasedPictureDrawsTheSameFrame)
{
    tree.Write("door.tga", TgaBytes(70, 40, kTopLeft32, 32, Pattern(70, 40, 0xFF)));
    tree.Write("glow.tga", TgaBytes(30, 20, kTopLeft32, 32, Pattern(30, 20, 0x60)));
    Start(false);
    hxFilePicture* door = Picture("door");
    hxFilePicture* glow = Picture("glow");
    ASSERT_NE(door, nullptr);
    ASSERT_NE(glow, nullptr);
    Draw(door);
    Draw(glow);
    const std::vector<uint32_t> before = Frame();
    ASSERT_EQ(door->mBits, nullptr);
    ASSERT_EQ(glow->mBits, nullptr);

    // What the application does to its images around a new display: their display data go, the
    // device and every texture with it; then the memory options are applied again.
    for (hxFilePicture* picture : {door, glow})
        picture->DeleteNativeData();
    EXPECT_EQ(door->mBits, nullptr) << "nothing is read back: the file keeps the pixels";
    display.m_d3D.ReleaseAll();
    ASSERT_EQ(door->m_d3DData, nullptr);
    display.ClearTo(0);
    ASSERT_TRUE(display.Init());
    for (hxFilePicture* picture : {door, glow})
        picture->ApplyMemoryOptions();

    Draw(door);
    Draw(glow);
    EXPECT_EQ(Frame(), before);
    EXPECT_EQ(door->mBits, nullptr) << "released again once its new textures hold it";
    EXPECT_TRUE(Vyrn::gDirect3DFailureText.empty());
}

TEST_F(hxFilePictureTest, WithoutADeviceAPictureKeepsItsPixels)
{
    tree.Write("flat.tga", TgaBytes(2, 2, kTopLeft32, 32, Pattern(2, 2, 0xFF)));
    Start(false);
    hxFilePicture* picture = Picture("flat");
    ASSERT_NE(picture, nullptr);
    // Drawn in software: a display-format copy would take the pixels' place at the same size.
    display.m_app.m_bIs3D = false;
    picture->ApplyMemoryOptions();
    EXPECT_NE(picture->mBits, nullptr);
    EXPECT_EQ(picture->m_nativeAlphaData, nullptr);
}

} // namespace
