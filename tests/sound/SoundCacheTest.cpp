#include "sound/SoundCache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "SoundTestData.h"

namespace {

int16_t Sample(const uint8_t* p)
{
    return static_cast<int16_t>(p[0] | (p[1] << 8));
}

class SoundCacheTest : public ::testing::Test {
protected:
    void SetUp() override { SoundFreeCache(); }
    void TearDown() override { SoundFreeCache(); }
    SoundTestData m_data;
};

TEST_F(SoundCacheTest, LoadsWaveFilesWholeAndPrefersThemOverOgg)
{
    m_data.Put("sounds/amb/ramp.wav", SoundTestData::Fixture("ramp_mono16.wav"));
    m_data.Put("sounds/amb/ramp.ogg", SoundTestData::Fixture("sine440.ogg"));
    m_data.Index();
    SoundLoadCached("sounds\\amb\\ramp.ogg");
    const SoundCacheEntry* e = SoundFindCached("sounds\\amb\\ramp.ogg");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->name, "sounds\\amb\\ramp.ogg");
    EXPECT_EQ(e->size, 444u);
    EXPECT_EQ(e->header.m_uSampleRate, 8000u);
    ASSERT_EQ(e->header.m_uDataSize, 400u);
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(Sample(e->data.data() + e->header.m_uDataOffset + 2 * i), -16000 + 160 * i) << i;
}

TEST_F(SoundCacheTest, DecodesOggFilesBehindTheirHeader)
{
    m_data.Put("sounds/sine.ogg", SoundTestData::Fixture("sine440.ogg"));
    m_data.Index();
    SoundLoadCached("sounds\\sine.ogg");
    const SoundCacheEntry* e = SoundFindCached("sounds\\sine.ogg");
    ASSERT_NE(e, nullptr);
    const std::vector<uint8_t> wav = SoundTestData::Fixture("sine440.wav");
    // The header, then the PCM the stream decodes to: as long as the source's.
    EXPECT_EQ(e->size, wav.size());
    EXPECT_EQ(e->data.size(), e->size);
    EXPECT_EQ(e->header.m_uDataOffset, 44u);
    EXPECT_EQ(e->header.m_uDataSize, wav.size() - 44);
    double sum = 0;
    const size_t samples = (wav.size() - 44) / 2;
    for (size_t i = 0; i < samples; ++i) {
        const double d = (Sample(e->data.data() + 44 + 2 * i) - Sample(wav.data() + 44 + 2 * i)) / 32768.0;
        sum += d * d;
    }
    EXPECT_LT(std::sqrt(sum / samples), 0.01);
}

// The header's sizes bound the sound, but only what the stream decodes is kept: a header that claims
// far more than a small file holds costs the decoded sound and no more.
TEST_F(SoundCacheTest, AnOggSoundIsAsLongAsItsStreamDecodesWithinTheHeadersClaim)
{
    const std::vector<uint8_t> ogg = SoundTestData::Fixture("sine440.ogg");
    const uint32_t decoded = static_cast<uint32_t>(SoundTestData::Fixture("sine440.wav").size() - 44);
    const auto claiming = [&](uint32_t pcmBytes) {
        std::vector<uint8_t> file = ogg;
        WriteWaveHeader(file.data(), 1, 22050, 16, pcmBytes);
        // The RIFF size counts the 36 header bytes before the data: make it the PCM's size alone.
        for (int i = 0; i < 4; ++i)
            file[4 + i] = static_cast<uint8_t>(pcmBytes >> (8 * i));
        return file;
    };
    struct Case {
        const char* what;
        uint32_t claim;
        uint32_t kept;
    } const cases[] = {
        {"two bytes short of the stream", decoded - 2, decoded - 2},
        {"the stream's length", decoded, decoded},
        {"two bytes past the stream", decoded + 2, decoded},
        {"the largest claim taken", static_cast<uint32_t>(kMaxCachedSoundBytes - 44), decoded},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SoundFreeCache();
        ASSERT_TRUE(SoundCacheAddFile("sounds\\claim.ogg", claiming(c.claim), true));
        const SoundCacheEntry* e = SoundFindCached("sounds\\claim.ogg");
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->header.m_uDataSize, c.kept);
        EXPECT_EQ(e->size, 44u + c.kept);
        EXPECT_LE(e->data.capacity(), 44u + c.kept) << "nothing is held beyond the decoded sound";
    }
    // One byte past the largest claim is refused before anything is decoded.
    SoundFreeCache();
    EXPECT_FALSE(SoundCacheAddFile("sounds\\claim.ogg", claiming(static_cast<uint32_t>(kMaxCachedSoundBytes - 43)), true));
}

TEST_F(SoundCacheTest, NamesThatDifferInCaseAreCachedTwice)
{
    m_data.Put("sounds/ramp.wav", SoundTestData::Fixture("ramp_mono16.wav"));
    m_data.Index();
    SoundLoadCached("sounds\\ramp.wav");
    SoundLoadCached("sounds\\RAMP.wav");
    SoundLoadCached("sounds\\ramp.wav");
    EXPECT_EQ(gSoundCache.size(), 2u);
    EXPECT_NE(SoundFindCached("sounds\\RAMP.wav"), nullptr);
}

TEST_F(SoundCacheTest, RefusesBrokenFilesAndPlaysUnreadableOggDataAsSilence)
{
    std::vector<uint8_t> ogg = SoundTestData::Fixture("sine440.ogg");
    std::vector<uint8_t> huge = ogg;
    huge[4] = huge[5] = huge[6] = huge[7] = 0xFF; // RIFF size 4 GB
    // A RIFF size smaller than the PCM the header promises: the data chunk is cut to the buffer.
    std::vector<uint8_t> small = ogg;
    small[4] = 100;
    small[5] = small[6] = small[7] = 0;
    std::vector<uint8_t> garbage(ogg.begin(), ogg.begin() + 44);
    garbage.resize(500, 0x33);
    std::vector<uint8_t> wav = SoundTestData::Fixture("ramp_mono16.wav");
    std::vector<uint8_t> stereoBits = wav;
    stereoBits[34] = 0;
    m_data.Put("sounds/huge.ogg", huge);
    m_data.Put("sounds/garbage.ogg", garbage);
    m_data.Put("sounds/small.ogg", small);
    m_data.Put("sounds/short.wav", std::vector<uint8_t>(wav.begin(), wav.begin() + 30));
    m_data.Put("sounds/short.ogg", std::vector<uint8_t>(ogg.begin(), ogg.begin() + 40));
    m_data.Put("sounds/zerobits.wav", stereoBits);
    m_data.Put("sounds/cut.wav", std::vector<uint8_t>(wav.begin(), wav.begin() + 100));
    m_data.Index();

    struct Case {
        const char* name;
        bool cached;
        uint32_t dataSize;
    };
    const Case cases[] = {
        {"sounds\\huge.ogg", false, 0},
        {"sounds\\small.ogg", true, 100},
        {"sounds\\garbage.ogg", true, 0}, // nothing decodes: an empty sound, which never plays
        {"sounds\\short.wav", false, 0},
        {"sounds\\short.ogg", false, 0},
        {"sounds\\zerobits.wav", false, 0},
        {"sounds\\cut.wav", true, 56},
        {"sounds\\none.wav", false, 0},
    };
    for (const Case& c : cases) {
        SoundLoadCached(c.name);
        const SoundCacheEntry* e = SoundFindCached(c.name);
        EXPECT_EQ(e != nullptr, c.cached) << c.name;
        if (e && c.cached) {
            EXPECT_EQ(e->header.m_uDataSize, c.dataSize) << c.name;
            EXPECT_LE(e->header.m_uDataOffset + e->header.m_uDataSize, e->size) << c.name;
        }
    }
    const SoundCacheEntry* silent = SoundFindCached("sounds\\garbage.ogg");
    ASSERT_NE(silent, nullptr);
    for (size_t i = 44; i < silent->size; ++i)
        ASSERT_EQ(silent->data[i], 0);
}

} // namespace

namespace {

// Loading many sounds at once fills the cache exactly as loading them one by one: the same entries
// under the same names, with the same bytes, whichever thread decoded them.
TEST_F(SoundCacheTest, LoadingManyAtOnceCachesWhatLoadingThemOneByOneDoes)
{
    std::vector<uint8_t> garbage = SoundTestData::Fixture("sine440.ogg");
    garbage.resize(500, 0x33);
    m_data.Put("sounds/amb/ramp.wav", SoundTestData::Fixture("ramp_mono16.wav"));
    m_data.Put("sounds/amb/ramp.ogg", SoundTestData::Fixture("sine440.ogg"));
    m_data.Put("sounds/garbage.ogg", garbage);
    for (int i = 0; i < 12; ++i)
        m_data.Put("sounds/tone" + std::to_string(i) + ".ogg",
                   SoundTestData::Fixture(i % 2 ? "tone_stereo.ogg" : "sine440.ogg"));
    m_data.Index();
    std::vector<std::string> names = {"sounds\\amb\\ramp.ogg", "sounds\\garbage.ogg", "sounds\\missing.ogg",
                                      "sounds\\AMB\\ramp.ogg", "sounds\\amb\\ramp.ogg"};
    for (int i = 0; i < 12; ++i) {
        names.push_back("sounds\\tone" + std::to_string(i) + ".ogg");
        if (i % 4 == 0)
            names.push_back(names.back()); // a sound two rows share
    }

    for (const std::string& name : names)
        SoundLoadCached(name);
    std::map<std::string, std::vector<uint8_t>> oneByOne;
    for (const auto& [name, entry] : gSoundCache) {
        EXPECT_EQ(entry.size, entry.data.size()) << name;
        oneByOne[name] = entry.data;
    }
    ASSERT_EQ(oneByOne.size(), 15u); // 12 tones, the unreadable one (silence), the ramp under two spellings

    SoundFreeCache();
    SoundLoadCachedMany(names);
    std::map<std::string, std::vector<uint8_t>> many;
    for (const auto& [name, entry] : gSoundCache) {
        EXPECT_EQ(entry.size, entry.data.size()) << name;
        EXPECT_EQ(entry.name, name);
        many[name] = entry.data;
    }
    EXPECT_EQ(many, oneByOne);

    // What is cached already stays as it is; only the rest is loaded.
    SoundFreeCache();
    SoundLoadCached("sounds\\tone0.ogg");
    const SoundCacheEntry* kept = SoundFindCached("sounds\\tone0.ogg");
    SoundLoadCachedMany(names);
    EXPECT_EQ(SoundFindCached("sounds\\tone0.ogg"), kept);
    EXPECT_EQ(gSoundCache.size(), 15u);
}

TEST_F(SoundCacheTest, SoundsLoadedAheadOutlastTheEmptyingAndServeTheFirstLoadThatAsks)
{
    m_data.Put("sounds/tone0.ogg", SoundTestData::Fixture("sine440.ogg"));
    m_data.Put("sounds/tone1.ogg", SoundTestData::Fixture("sine440.ogg"));
    m_data.Put("sounds/tone2.ogg", SoundTestData::Fixture("sine440.ogg"));
    m_data.Index();
    SoundStartLoadingMany({"sounds\\tone0.ogg", "sounds\\tone1.ogg", "sounds\\tone2.ogg", "sounds\\missing.ogg"});
    // The sound engine empties the cache as it starts, meanwhile.
    SoundFreeCache();
    EXPECT_TRUE(gSoundCache.empty());

    // The files change on disk once they are read: what was loaded ahead is what the first load gets.
    SoundAwaitLoading();
    m_data.Put("sounds/tone0.ogg", SoundTestData::Fixture("tone_stereo.ogg"));
    m_data.Put("sounds/tone1.ogg", SoundTestData::Fixture("tone_stereo.ogg"));
    m_data.Put("sounds/tone2.ogg", SoundTestData::Fixture("tone_stereo.ogg"));
    m_data.Index();
    SoundLoadCached("sounds\\tone0.ogg");
    ASSERT_EQ(gSoundCache.size(), 1u);
    const SoundCacheEntry* ahead = SoundFindCached("sounds\\tone0.ogg");
    ASSERT_NE(ahead, nullptr);
    EXPECT_EQ(ahead->header.m_uChannels, 1u);
    // The others still wait after one was taken.
    SoundLoadCached("sounds\\tone2.ogg");
    ASSERT_NE(SoundFindCached("sounds\\tone2.ogg"), nullptr);
    EXPECT_EQ(SoundFindCached("sounds\\tone2.ogg")->header.m_uChannels, 1u);
    // Asked for twice: the cached one stays.
    SoundLoadCachedMany({"sounds\\tone0.ogg", "sounds\\missing.ogg"});
    EXPECT_EQ(SoundFindCached("sounds\\tone0.ogg"), ahead);
    EXPECT_EQ(gSoundCache.size(), 2u);

    // A load of many lets go what was loaded ahead and not asked for: a later load reads the file.
    SoundLoadCached("sounds\\tone1.ogg");
    const SoundCacheEntry* later = SoundFindCached("sounds\\tone1.ogg");
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->header.m_uChannels, 2u);
}

} // namespace
