#include "tools/SampleData.h"
#include "tools/DataCheck.h"
#include "tools/SamplePictures.h"
#include "tools/CheckLines.h"

#include <gtest/gtest.h>

#include "files/DataTree.h"
#include "files/GroupFile.h"
#include "files/ImageLib.h"
#include "render/FakeFontApp.h"
#include "render/FontData.h"
#include "render/ImageFont.h"
#include "sound/SoundEffects.h"
#include "sound/SoundFile.h"

#include <ogg/ogg.h>
#include <theora/theoradec.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

namespace {

// Reads a picture of the made data folder by its data name.
ImageLib::Image* ReadMadeImage(const DataTree& folder, const std::string& name, bool jpeg = false)
{
    BuildFileIndex(folder.Root());
    ImageLib::Image* image = jpeg ? ImageLib::ReadJpegImage(name) : ImageLib::ReadPngImage(name);
    FreeFileIndex();
    return image;
}

std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

const char* const kLayout = R"(<?xml version="1.0" ?>
<WidgetLayout version="1">
  <Widget class="Bitmap" name="logo">
    <Width value="200" />
    <Height value="100" />
    <Image value="screen\logo\Plate" />
    <HoverImage value="screen\logo\plate_hover.jpg" />
  </Widget>
  <Widget class="Bitmap" name="small">
    <Image value="screen\logo\plate" />
    <Width value="20" />
    <Height value="10" />
  </Widget>
  <Widget class="TextLabel" name="title">
    <FontName value="fonts\title24" />
  </Widget>
</WidgetLayout>
)";

// The workbook's word for the plate.
const char* const kWorkbook = R"(<?xml version="1.0"?>
<Workbook xmlns="urn:schemas-microsoft-com:office:spreadsheet" xmlns:ss="urn:schemas-microsoft-com:office:spreadsheet">
 <Worksheet ss:Name="Common"><Table>
  <Row><Cell><Data ss:Type="String">plate</Data></Cell><Cell><Data ss:Type="String">Plate</Data></Cell></Row>
 </Table></Worksheet>
</Workbook>
)";

class SampleDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        source.Write("screen/logo/layout.xml", std::string(kLayout));
        source.Write("loc.xml", std::string(kWorkbook));
        source.Write("screen/logo/animation.xml",
                     std::string("<?xml version=\"1.0\" ?>\n<Animation music=\"sounds\\trailer\\logo.ogg\" />\n"));
        report = Vyrn::GenerateSampleData(source.Root(), out.Root());
    }

    DataTree source;
    DataTree out;
    Vyrn::SampleDataReport report;
};

TEST_F(SampleDataTest, MakesAPictureForEveryImageALayoutNamesSizedByTheLargestWidget)
{
    EXPECT_TRUE(report.errors.empty()) << report.errors.front();
    // The same image named twice in different case is one picture, sized for the larger widget.
    ImageLib::Image* png = ReadMadeImage(out, "screen\\logo\\Plate.png");
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->GetWidth(), 200);
    EXPECT_EQ(png->GetHeight(), 100);
    // Coloured from the name (the corner is the darker frame, the inside the name's colour) and labelled
    // with the workbook's word for it.
    const uint32_t colour = Vyrn::ColourFromName("screen\\logo\\Plate.png");
    EXPECT_EQ(png->GetBits()[100 * 5 + 5] & 0xFFFFFF, colour & 0xFFFFFF);
    int ink = 0;
    for (int i = 0; i < 200 * 100; ++i)
        ink += (png->GetBits()[i] & 0xFFFFFF) != (colour & 0xFFFFFF);
    EXPECT_GT(ink, 600) << "a frame and a label";
    delete png;

    ImageLib::Image* jpg = ReadMadeImage(out, "screen\\logo\\plate_hover.jpg", true);
    ASSERT_NE(jpg, nullptr) << "a JPEG name gets a JPEG";
    EXPECT_EQ(jpg->GetWidth(), 200);
    delete jpg;
    EXPECT_NE(Vyrn::ColourFromName("a"), Vyrn::ColourFromName("b"));
}

// The run keeps a record of every text its pictures write, where the letters stand, for the data check.
TEST_F(SampleDataTest, RecordsEveryTextItsPicturesWrite)
{
    std::vector<std::string> faults;
    const std::vector<Vyrn::WrittenCaption> captions = Vyrn::ReadCaptions(out.Root(), &faults);
    EXPECT_TRUE(faults.empty()) << faults.front();
    std::vector<std::string> pictures;
    for (const Vyrn::WrittenCaption& c : captions) {
        pictures.push_back(c.picture);
        EXPECT_EQ(c.text, "Plate");
        EXPECT_EQ(c.frameWidth, 200);
        EXPECT_EQ(c.frameHeight, 100);
        // Across the middle of the plate, inside it.
        EXPECT_GT(c.width, 20);
        EXPECT_LT(c.x, 100);
        EXPECT_GT(c.x + c.width, 100);
        EXPECT_LT(c.y, 50);
        EXPECT_GT(c.y + c.height, 40);
    }
    // The plate's hover picture has no word of its own: it writes nothing.
    EXPECT_EQ(pictures, (std::vector<std::string>{"screen\\logo\\Plate.png"}));

    // A record that no longer matches its picture is a fault of the data.
    const std::string record = out.Path(Vyrn::kCaptionsFile);
    std::ofstream(record, std::ios::app) << "screen\\logo\\Plate.png\t300\t100\t10\t10\t20\t10\tPlate\n"
                                         << "screen\\logo\\nothing.png\t20\t10\t1\t1\t5\t5\tx\n"
                                         << "half a line\n";
    faults.clear();
    EXPECT_EQ(Vyrn::ReadCaptions(out.Root(), &faults).size(), 1u);
    EXPECT_EQ(faults.size(), 3u) << JoinLines(faults);
}

TEST_F(SampleDataTest, CopiesTheAuthoredFilesAndLeavesUnchangedOnesAlone)
{
    EXPECT_EQ(ReadBytes(out.Path("screen/logo/layout.xml")).size(), std::string(kLayout).size());
    const auto stamp = std::filesystem::last_write_time(out.Path("screen/logo/Plate.png"));
    const Vyrn::SampleDataReport again = Vyrn::GenerateSampleData(source.Root(), out.Root());
    EXPECT_TRUE(again.errors.empty());
    EXPECT_EQ(std::filesystem::last_write_time(out.Path("screen/logo/Plate.png")), stamp);
}

TEST_F(SampleDataTest, CutsFontsTheFontDescriptorReads)
{
    // The names as the data gives them; the game reads each from its language folder, the strip beside it.
    const std::pair<std::string, std::string> fonts[] = {{"fonts\\title24", "fonts\\LANG0\\title24.png"},
                                                         {"fonts\\sample.txt", "fonts\\LANG0\\sample.png"}};
    for (const auto& [named, image] : fonts) {
        SCOPED_TRACE(named);
        const std::string name = Vyrn::LanguageFontPath(named, 0);
        BuildFileIndex(out.Root());
        VyrnTest::FakeFontApp app;
        ImageLib::Image* strip = ImageLib::ReadPngImage(image);
        ASSERT_NE(strip, nullptr);
        std::vector<uint32_t> pixels(strip->GetBits(), strip->GetBits() + strip->GetWidth() * strip->GetHeight());
        app.AddImage(image, strip->GetWidth(), strip->GetHeight(), pixels);
        Vyrn::FontData data;
        EXPECT_TRUE(data.Load(&app, name));
        EXPECT_TRUE(data.m_bLoaded);
        EXPECT_TRUE(app.m_popups.empty()) << app.m_popups.front();
        ASSERT_EQ(data.m_fontLayerList.size(), 1u);
        const Vyrn::FontLayer& layer = data.m_fontLayerList.front();
        // ASCII and the texts' code page above it (the en dash, the euro, an accented letter); its holes
        // and the descriptor's escapes get no cell.
        for (const uint8_t drawn : {uint8_t{'A'}, uint8_t{'~'}, uint8_t{0x96}, uint8_t{0x80}, uint8_t{0xE9}, uint8_t{0xFF}})
            EXPECT_GT(layer.m_charData[drawn].m_imageRect.m_width, 0) << int{drawn};
        for (const uint8_t none : {uint8_t{'"'}, uint8_t{'\\'}, uint8_t{0x7F}, uint8_t{0x81}, uint8_t{0x9D}})
            EXPECT_EQ(layer.m_charData[none].m_imageRect.m_width, 0) << int{none};
        EXPECT_GT(layer.m_charData[uint8_t{' '}].m_iWidth, 0);
        if (named == "fonts\\title24") {
            EXPECT_GE(strip->GetHeight(), 24) << "the trailing number is the size";
        }
        delete strip;
        FreeFileIndex();
    }
}

TEST_F(SampleDataTest, MakesEverySoundOfTheEffectTableTheMusicAndWhatTheDataNames)
{
    std::vector<std::string> names = {"music\\menu.ogg", "music\\intro.ogg", "sounds\\trailer\\logo.ogg"};
    for (const SoundEffectRow* row = SoundEffectTable; row->file; ++row)
        names.push_back(std::string("sounds\\") + row->file);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> bytes = ReadBytes(Vyrn::DataPath(out.Root(), name));
        WaveHeader header;
        ASSERT_TRUE(ParseWaveHeader(header, bytes.data(), bytes.size()));
        EXPECT_EQ(header.m_uChannels, 1);
        EXPECT_EQ(header.m_uBitsPerSample, 16);
        if (name.ends_with(".ogg")) {
            // The header tells the decoded size; the Vorbis stream behind it delivers that much.
            // (The parsed chunk is clamped to the bytes present, so the size is read as written.)
            const uint32_t pcmSize = bytes[40] | bytes[41] << 8 | bytes[42] << 16 | static_cast<uint32_t>(bytes[43]) << 24;
            std::vector<uint8_t> pcm(kWaveHeaderSize + pcmSize);
            EXPECT_EQ(DecodeOggSound(bytes.data(), bytes.size(), pcm.data(), pcm.size()), pcmSize);
        } else {
            EXPECT_EQ(header.m_uDataSize + kWaveHeaderSize, bytes.size());
        }
    }
}

TEST_F(SampleDataTest, TheIntroClipIsOggTheoraThatDecodes)
{
    const std::vector<uint8_t> bytes = ReadBytes(out.Path("video/intro.ogg"));
    ASSERT_FALSE(bytes.empty());
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* buffer = ogg_sync_buffer(&sync, static_cast<long>(bytes.size()));
    std::memcpy(buffer, bytes.data(), bytes.size());
    ogg_sync_wrote(&sync, static_cast<long>(bytes.size()));
    ogg_page page;
    ogg_stream_state stream;
    bool streamOpen = false;
    th_info info;
    th_info_init(&info);
    th_comment comment;
    th_comment_init(&comment);
    th_setup_info* setup = nullptr;
    th_dec_ctx* decoder = nullptr;
    int headers = 0, frames = 0;
    while (ogg_sync_pageout(&sync, &page) == 1) {
        if (!streamOpen) {
            ogg_stream_init(&stream, ogg_page_serialno(&page));
            streamOpen = true;
        }
        ogg_stream_pagein(&stream, &page);
        ogg_packet packet;
        while (ogg_stream_packetout(&stream, &packet) == 1) {
            if (!decoder) {
                const int r = th_decode_headerin(&info, &comment, &setup, &packet);
                if (r > 0) {
                    ++headers;
                    continue;
                }
                decoder = th_decode_alloc(&info, setup);
                ASSERT_NE(decoder, nullptr);
            }
            if (th_decode_packetin(decoder, &packet, nullptr) == 0)
                ++frames;
        }
    }
    EXPECT_EQ(headers, 3);
    EXPECT_EQ(info.pic_width, 320u);
    EXPECT_EQ(info.pic_height, 240u);
    EXPECT_EQ(frames, 24);
    if (decoder)
        th_decode_free(decoder);
    th_setup_free(setup);
    th_comment_clear(&comment);
    th_info_clear(&info);
    if (streamOpen)
        ogg_stream_clear(&stream);
    ogg_sync_clear(&sync);
}

// The real data set: every image, font and sound its files name is made.
TEST(SampleDataSetTest, EverythingTheDataNamesIsMade)
{
    DataTree out;
    const std::string data = std::string(VYRN_SOURCE_DIR) + "/data";
    const Vyrn::SampleDataReport report = Vyrn::GenerateSampleData(data, out.Root());
    EXPECT_TRUE(report.errors.empty()) << report.errors.front();
    const Vyrn::DataRequests requests = Vyrn::ScanDataFolder(data);
    for (const Vyrn::ImageRequest& image : requests.images)
        EXPECT_TRUE(std::filesystem::exists(Vyrn::DataPath(out.Root(), Vyrn::ImageFileName(image.name)))) << image.name;
    for (const std::string& sound : requests.sounds)
        EXPECT_TRUE(std::filesystem::exists(Vyrn::DataPath(out.Root(), sound))) << sound;
    EXPECT_TRUE(std::filesystem::exists(out.Path("video/intro.ogg")));
    EXPECT_TRUE(std::filesystem::exists(out.Path("icon.png")));
}

// Every text the built data's pictures write, read from the generator's record of them (checked against
// the pictures), is a wording of the workbook or no name of the data: no file, widget or animation name.
TEST(SampleDataSetTest, NoPictureOfTheGameShowsItsFileName)
{
    const std::string game = VYRN_GAME_DATA_DIR;
    ASSERT_TRUE(std::filesystem::is_directory(game)) << "build the sample_data target first";
    std::vector<std::string> faults;
    const std::vector<Vyrn::WrittenCaption> captions = Vyrn::ReadCaptions(game, &faults);
    EXPECT_TRUE(faults.empty()) << faults.size() << ":\n" << JoinLines(faults);
    // Buttons, things and digits write: the record holds them.
    EXPECT_GT(captions.size(), 100u);
    faults = Vyrn::CaptionsThatAreNames(game);
    EXPECT_TRUE(faults.empty()) << faults.size() << ":\n" << JoinLines(faults);
}

} // namespace
