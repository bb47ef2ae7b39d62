// The video decoder and controller on a real Ogg Theora clip (tests/fixtures/layout/video/clip.ogg:
// 32 x 32, 25 frames per second, 100 frames whose colours say their number) and on broken copies of it.
#include "layout/hxVideoController.h"
#include "platform/DebugOutput.h"
#include "render/MemoryImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include <ogg/ogg.h>

namespace {

std::string ReadFixture(const std::string& name)
{
    std::ifstream in(std::string(VYRN_FIXTURES_DIR) + "/layout/video/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const std::string& Clip()
{
    static const std::string bytes = ReadFixture("clip.ogg");
    return bytes;
}

// The clip with bytes of one page's body replaced, the page's checksum made right again, so that only
// the packet's content is wrong.
std::string PatchPage(const std::string& file, int pageNumber, size_t offset, const std::string& bytes)
{
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* buffer = ogg_sync_buffer(&sync, static_cast<long>(file.size()));
    std::copy(file.begin(), file.end(), buffer);
    ogg_sync_wrote(&sync, static_cast<long>(file.size()));
    std::string out;
    ogg_page page;
    for (int n = 0; ogg_sync_pageout(&sync, &page) > 0; ++n) {
        if (n == pageNumber) {
            EXPECT_LE(offset + bytes.size(), static_cast<size_t>(page.body_len));
            std::copy(bytes.begin(), bytes.end(), page.body + offset);
            ogg_page_checksum_set(&page);
        }
        out.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
        out.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
    }
    ogg_sync_clear(&sync);
    return out;
}

std::unique_ptr<hxVideoController> Open(const std::string& bytes)
{
    return std::make_unique<hxVideoController>(new std::istringstream(bytes));
}

// The picture's colour for the clip's Y, Cb and Cr samples, by the image's own conversion.
uint32_t Rgb(int y, int cb, int cr)
{
    auto channel = [](int v) { return static_cast<uint32_t>(std::clamp(v, 0, 65280) >> 8); };
    const int u = cb - 128;
    const int v = cr - 128;
    return 0xFF000000u | (channel(256 * y + 359 * v) << 16) | (channel(256 * y - 88 * u - 183 * v) << 8) |
           channel(256 * y + 453 * u);
}

int ChannelDistance(uint32_t a, uint32_t b)
{
    int worst = 0;
    for (int shift = 0; shift < 32; shift += 8)
        worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return worst;
}

// The four flat quarters of frame N, sampled away from their edges.
void ExpectShowsFrame(Vyrn::MemoryImage& image, int frame)
{
    ASSERT_EQ(image.GetWidth(), 32);
    ASSERT_EQ(image.GetHeight(), 32);
    const uint32_t* bits = image.GetBits();
    struct Sample {
        int x, y, luma, cb, cr;
    };
    const Sample samples[] = {
        {4, 4, 40 + 2 * frame, 200, 100},
        {27, 4, 200 - frame, 200, 100},
        {4, 27, 40 + 2 * frame, 90, 180},
        {27, 27, 200 - frame, 90, 180},
    };
    for (const Sample& s : samples) {
        const uint32_t got = bits[s.y * 32 + s.x];
        EXPECT_LE(ChannelDistance(got, Rgb(s.luma, s.cb, s.cr)), 3)
            << "frame " << frame << " at (" << s.x << ", " << s.y << "): " << std::hex << got;
    }
}

// How many frames each request decoded, from the debugger output.
std::string FramesPrinted(const plat::DebugOutputCapture& capture) { return capture.Text(); }

TEST(hxVideoControllerTest, DecodesTheClipToItsColours)
{
    auto video = Open(Clip());
    hxVideoDecoder* decoder = video->GetDecoder();
    EXPECT_EQ(decoder->GetWidth(), 32);
    EXPECT_EQ(decoder->GetHeight(), 32);
    EXPECT_EQ(decoder->GetOffsetX(), 0);
    EXPECT_EQ(decoder->GetOffsetY(), 0);
    EXPECT_DOUBLE_EQ(decoder->GetFrameRate(), 25.0);
    EXPECT_EQ(decoder->GetFrameNumber(), -1);
    EXPECT_EQ(video->GetEndFrame(), -1);

    Vyrn::MemoryImage image(nullptr);
    for (int frame : {0, 1, 2, 7, 50, 99}) {
        while (!video->RenderFrame(frame, &image))
            ASSERT_EQ(video->GetEndFrame(), -1);
        ExpectShowsFrame(image, frame);
        EXPECT_EQ(video->GetDecoder()->GetFrameNumber(), frame);
    }
}

// Each of Theora's pixel formats shows, pixel for pixel, the samples ffmpeg decodes from the same clip
// (its planes beside the clip), turned into colours by the image's conversion: a chroma sample covers
// two columns and two rows (4:2:0), two columns (4:2:2) or one pixel (4:4:4).
TEST(hxVideoControllerTest, EveryPixelFormatShowsWhatFfmpegDecodes)
{
    struct Case {
        const char* name;
        int shiftX, shiftY;
    } const cases[] = {{"420", 1, 1}, {"422", 1, 0}, {"444", 0, 0}};
    constexpr int kWidth = 48;
    constexpr int kHeight = 32;
    constexpr int kFrames = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string reference = ReadFixture(std::string("clip") + c.name + ".yuv");
        const int chromaWidth = kWidth >> c.shiftX;
        const int chromaSize = chromaWidth * (kHeight >> c.shiftY);
        const size_t frameSize = static_cast<size_t>(kWidth * kHeight + 2 * chromaSize);
        ASSERT_EQ(reference.size(), frameSize * kFrames);
        auto video = Open(ReadFixture(std::string("clip") + c.name + ".ogg"));
        ASSERT_EQ(video->GetDecoder()->GetWidth(), kWidth);
        ASSERT_EQ(video->GetDecoder()->GetHeight(), kHeight);
        Vyrn::MemoryImage image(nullptr);
        for (int frame = 0; frame < kFrames; ++frame) {
            while (!video->RenderFrame(frame, &image))
                ASSERT_EQ(video->GetEndFrame(), -1);
            ASSERT_EQ(image.GetWidth(), kWidth);
            ASSERT_EQ(image.GetHeight(), kHeight);
            const auto* luma = reinterpret_cast<const uint8_t*>(reference.data()) + frameSize * frame;
            const uint8_t* cb = luma + kWidth * kHeight;
            const uint8_t* cr = cb + chromaSize;
            const uint32_t* bits = image.GetBits();
            int wrong = 0;
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) {
                    const int chroma = (y >> c.shiftY) * chromaWidth + (x >> c.shiftX);
                    const uint32_t want = Rgb(luma[y * kWidth + x], cb[chroma], cr[chroma]);
                    if (bits[y * kWidth + x] != want && ++wrong <= 3)
                        ADD_FAILURE() << "frame " << frame << " at (" << x << ", " << y << "): " << std::hex
                                      << bits[y * kWidth + x] << " for " << want;
                }
            EXPECT_EQ(wrong, 0) << "frame " << frame;
        }
    }
}

TEST(hxVideoControllerTest, APictureSmallerThanItsCodedFrameIsTakenFromItsPlace)
{
    // clip30.ogg codes its 30 x 30 picture at the top of a 32 x 32 frame, rows 0 to 5 light. Moved down
    // by 2 rows through the header (Theora counts the place from the bottom: byte 21 of the
    // identification header), the picture begins at coded row 2 and so shows only 4 light rows.
    const std::string clip = ReadFixture("clip30.ogg");
    struct Case {
        std::string bytes;
        int offsetY;
        int lightRows;
    };
    const Case cases[] = {
        {clip, 0, 6},
        {PatchPage(clip, 0, 21, std::string(1, '\0')), 2, 4},
    };
    for (const Case& c : cases) {
        auto video = Open(c.bytes);
        hxVideoDecoder* decoder = video->GetDecoder();
        ASSERT_EQ(decoder->GetWidth(), 30);
        ASSERT_EQ(decoder->GetHeight(), 30);
        EXPECT_EQ(decoder->GetOffsetX(), 0);
        EXPECT_EQ(decoder->GetOffsetY(), c.offsetY);
        Vyrn::MemoryImage image(nullptr);
        ASSERT_TRUE(video->RenderFrame(0, &image));
        ASSERT_EQ(image.GetWidth(), 30);
        ASSERT_EQ(image.GetHeight(), 30);
        const uint32_t* bits = image.GetBits();
        for (int row = 0; row < 30; ++row) {
            const uint32_t want = Rgb(row < c.lightRows ? 220 : 60, 128, 128);
            for (int column : {0, 15, 29})
                EXPECT_LE(ChannelDistance(bits[row * 30 + column], want), 8)
                    << "offset " << c.offsetY << " row " << row << " column " << column;
        }
    }
}

TEST(hxVideoControllerTest, DecodesAtMostTenFramesPerRequest)
{
    auto video = Open(Clip());
    Vyrn::MemoryImage image(nullptr);
    {
        plat::DebugOutputCapture capture;
        EXPECT_TRUE(video->RenderFrame(0, &image));
        EXPECT_TRUE(video->RenderFrame(1, &image));
        EXPECT_TRUE(video->RenderFrame(2, &image));
        EXPECT_EQ(FramesPrinted(capture), "1 frames\n1 frames\n1 frames\n");
    }
    plat::DebugOutputCapture capture;
    EXPECT_FALSE(video->RenderFrame(25, &image));
    ExpectShowsFrame(image, 12);
    EXPECT_FALSE(video->RenderFrame(25, &image));
    EXPECT_TRUE(video->RenderFrame(25, &image));
    ExpectShowsFrame(image, 25);
    EXPECT_EQ(FramesPrinted(capture), "10 frames\n10 frames\n3 frames\n");
    EXPECT_EQ(video->GetEndFrame(), -1);
}

TEST(hxVideoControllerTest, AnEarlierFrameStartsTheStreamAgain)
{
    auto video = Open(Clip());
    Vyrn::MemoryImage image(nullptr);
    ASSERT_TRUE(video->RenderFrame(9, &image));
    plat::DebugOutputCapture capture;
    EXPECT_TRUE(video->RenderFrame(5, &image));
    EXPECT_EQ(FramesPrinted(capture), "6 frames\n");
    ExpectShowsFrame(image, 5);
    // The same frame again also starts anew: the stream cannot step back.
    EXPECT_TRUE(video->RenderFrame(5, &image));
    ExpectShowsFrame(image, 5);
}

TEST(hxVideoControllerTest, FindsWhereTheStreamEnds)
{
    auto video = Open(Clip());
    Vyrn::MemoryImage image(nullptr);
    for (int frame = 0; frame < 100; ++frame)
        ASSERT_TRUE(video->RenderFrame(frame, &image)) << frame;
    {
        plat::DebugOutputCapture capture;
        EXPECT_FALSE(video->RenderFrame(100, &image));
        EXPECT_EQ(video->GetEndFrame(), 100);
        ExpectShowsFrame(image, 99);
        // Past the end nothing is decoded at all.
        EXPECT_FALSE(video->RenderFrame(101, &image));
        EXPECT_EQ(FramesPrinted(capture), "1 frames\n");
    }
    // Frames before the end still play (from the start again, 10 frames a request).
    int requests = 1;
    while (!video->RenderFrame(40, &image))
        ASSERT_LT(++requests, 10);
    EXPECT_EQ(requests, 5);
    ExpectShowsFrame(image, 40);
}

TEST(hxVideoControllerTest, AJumpPastTheEndRecordsTheRealEnd)
{
    auto video = Open(Clip());
    Vyrn::MemoryImage image(nullptr);
    for (int frame = 0; frame <= 95; frame += 5)
        while (!video->RenderFrame(frame, &image)) {
        }
    // 10 frames asked for, 4 left: the stream ends at 100, not at the frame that was aimed at.
    EXPECT_FALSE(video->RenderFrame(120, &image));
    EXPECT_EQ(video->GetEndFrame(), 100);
    ExpectShowsFrame(image, 99);
    EXPECT_FALSE(video->RenderFrame(100, &image));
}

TEST(hxVideoControllerTest, LargeFilesAreReadFromTheStreamItself)
{
    // Ogg's page sync skips what is no page, so the padded clip plays the same.
    const std::string padded = Clip() + std::string(hxVideoController::kMemoryLimit + 1, '\0');
    auto video = Open(padded);
    Vyrn::MemoryImage image(nullptr);
    for (int frame = 0; frame < 100; frame += 9)
        while (!video->RenderFrame(frame, &image)) {
        }
    ExpectShowsFrame(image, 99);
    EXPECT_FALSE(video->RenderFrame(100, &image));
    EXPECT_EQ(video->GetEndFrame(), 100);
}

TEST(hxVideoControllerTest, RefusesStreamsItCannotPlay)
{
    const std::string vorbisOnly = [] {
        std::ifstream in(std::string(VYRN_FIXTURES_DIR) + "/sound/sine440.ogg", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    ASSERT_FALSE(vorbisOnly.empty());
    // Identification header: frame size in macro blocks at 10 and 12, picture width at 14, picture
    // offsets at 20 and 21.
    struct Case {
        const char* what;
        std::string bytes;
        const char* error;
    };
    const Case cases[] = {
        {"empty", std::string(), kVideoNoTheora},
        {"not Ogg at all", std::string(5000, 'x'), kVideoNoTheora},
        {"Vorbis sound, no video", vorbisOnly, kVideoNoTheora},
        {"cut inside the headers", Clip().substr(0, 600), kVideoHeadersCut},
        {"comment header damaged", PatchPage(Clip(), 1, 0, "\x85"), kVideoBadHeaders},
        {"odd picture offset", PatchPage(Clip(), 0, 14, std::string("\x00\x00\x1e\x00\x00\x20\x01\x00", 8)),
         kVideoOddSize},
        {"frame wider than an image may be", PatchPage(Clip(), 0, 10, std::string("\x08\x00", 2)), kVideoTooLarge},
        // The pixel format is bits 4 and 3 of byte 41 (after the page's 28 header bytes); 1 is reserved,
        // and the library takes no stream that names it.
        {"reserved pixel format",
         PatchPage(Clip(), 0, 41, std::string(1, static_cast<char>((Clip()[28 + 41] & ~0x18) | 0x08))),
         kVideoNoTheora},
    };
    for (const Case& c : cases) {
        try {
            Open(c.bytes);
            ADD_FAILURE() << c.what << ": opened";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.error) << c.what;
        }
    }
    try {
        hxVideoController video(nullptr);
        ADD_FAILURE() << "no stream: opened";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), kVideoNoInput);
    }
}

TEST(hxVideoControllerTest, AStreamCutAmongTheFramesEndsThere)
{
    // Cut at about half the file: the frames up to the cut play, then the end is found.
    auto video = Open(Clip().substr(0, Clip().size() / 2));
    Vyrn::MemoryImage image(nullptr);
    int frame = 0;
    while (frame < 100 && video->RenderFrame(frame, &image))
        ++frame;
    EXPECT_GT(frame, 0);
    EXPECT_LT(frame, 100);
    EXPECT_EQ(video->GetEndFrame(), frame);
    ExpectShowsFrame(image, frame - 1);
}

} // namespace
