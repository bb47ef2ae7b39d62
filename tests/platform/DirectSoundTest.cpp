/*
 * Checks the sound device sample by sample: tests fill buffers, pull mixed frames through a
 * manually driven output and compare them with values worked out by hand. The fixture opens the
 * device over that output and wraps lock, copy and unlock, so a typical test creates a buffer,
 * plays it, pulls frames and then reads the cursor or status. Nothing advances between pulls,
 * which makes positions exact and timing irrelevant. Playing buffers are summed into the same
 * output, so a looping buffer has to be stopped or released before the next measurement. Positions
 * and sizes are in bytes, while pulls count stereo frames.
 */
#include "platform/DirectSound.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using namespace plat;

// Buffers made at this rate advance one source frame per output frame, so expected samples need no
// resampling.
constexpr uint32_t kRate = 22050;

// Derives the dependent fields, so a test can spoil one of them and know the rest still agree.
// Stereo 16-bit at 22050 gives blockAlign 2 * 16 / 8 = 4 and 4 * 22050 = 88200 bytes per second.
// Nothing is validated here, which is what lets the refusal tests ask for three channels or 24
// bits.
WaveFormat Pcm(uint16_t channels, uint16_t bits, uint32_t rate = kRate)
{
    WaveFormat f;
    f.formatTag = WAVE_FORMAT_PCM;
    f.channels = channels;
    f.samplesPerSec = rate;
    f.bitsPerSample = bits;
    f.blockAlign = static_cast<uint16_t>(channels * bits / 8);
    f.avgBytesPerSec = f.blockAlign * rate;
    return f;
}

// A device whose mixer only runs when the test pulls it, set up as the game sets its own up.
class DirectSoundTest : public ::testing::Test {
protected:
    // The pulled output is a member, so it already exists when the device is created here. A fatal
    // failure in SetUp keeps the test body from running.
    void SetUp() override
    {
        ASSERT_EQ(DirectSoundCreate8(nullptr, device), DS_OK);
        // Priority level is what lets the primary buffer accept SetFormat; at normal level that
        // call is refused.
        ASSERT_EQ(device->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DS_OK);
    }

    // Uses EXPECT because the fatal ASSERT macros return without a value and so can't be used in a
    // function that returns a buffer. A failed creation is recorded and the test goes on with
    // whatever pointer came back.
    std::shared_ptr<DirectSoundBuffer> MakeBuffer(uint32_t flags, uint32_t bytes, const WaveFormat& format)
    {
        SoundBufferDesc desc;
        desc.flags = flags;
        desc.bufferBytes = bytes;
        // The description borrows the caller's format. A temporary from Pcm() lives until the full
        // call expression ends, which covers the creation below.
        desc.format = &format;
        std::shared_ptr<DirectSoundBuffer> buffer;
        EXPECT_EQ(device->CreateSoundBuffer(&desc, buffer), DS_OK);
        return buffer;
    }

    // A 2D mono 16-bit buffer holding `samples`.
    std::shared_ptr<DirectSoundBuffer> MakeMono(const std::vector<int16_t>& samples, uint32_t rate = kRate,
                                          uint32_t flags = DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN)
    {
        // Two bytes per 16-bit sample: 100 samples make a 200-byte buffer.
        auto buffer = MakeBuffer(flags, static_cast<uint32_t>(samples.size() * 2), Pcm(1, 16, rate));
        Write(*buffer, 0, samples.data(), static_cast<uint32_t>(samples.size() * 2));
        return buffer;
    }

    // Goes through Lock and Unlock like any client, so a write that crosses the buffer's end lands
    // in two regions. A failed ASSERT leaves this helper but not the calling test.
    static void Write(DirectSoundBuffer& buffer, uint32_t offset, const void* bytes, uint32_t count)
    {
        void* p1 = nullptr;
        void* p2 = nullptr;
        uint32_t s1 = 0, s2 = 0;
        ASSERT_EQ(buffer.Lock(offset, count, &p1, &s1, &p2, &s2, 0), DS_OK);
        // The split may fall anywhere, but together the regions must cover the request, or the
        // copies below would leave part of it unwritten.
        ASSERT_EQ(s1 + s2, count);
        std::memcpy(p1, bytes, s1);
        // Without a wrap the second region is null and empty. With one, the source continues where
        // the first region stopped.
        if (s2)
            std::memcpy(p2, static_cast<const uint8_t*>(bytes) + s1, s2);
        // The sizes handed back decide how many bytes take effect, so both regions are reported as
        // fully written.
        ASSERT_EQ(buffer.Unlock(p1, s1, p2, s2), DS_OK);
    }

    // Returns interleaved samples: frame i has its left sample at 2 * i and its right one at 2 * i
    // + 1. The 12345 filler makes a sample the mixer failed to write stand out from silence.
    std::vector<int16_t> Pull(uint32_t frames)
    {
        std::vector<int16_t> out(frames * 2, 12345);
        pulled.Mix(out.data(), frames);
        return out;
    }

    // Gives a byte offset. The odd starting value 99 can't be a frame boundary in a 16-bit buffer,
    // so a call that stored nothing would show up in the caller's comparison. The write cursor is
    // expected to coincide with the play cursor.
    static uint32_t PlayCursor(const DirectSoundBuffer& buffer)
    {
        uint32_t play = 99, write = 99;
        EXPECT_EQ(buffer.GetCurrentPosition(&play, &write), DS_OK);
        EXPECT_EQ(write, play);
        return play;
    }

    // Masks the playing bit, so the answer is the same for looping and one-shot buffers.
    static bool Playing(const DirectSoundBuffer& buffer)
    {
        uint32_t status = 0;
        EXPECT_EQ(buffer.GetStatus(&status), DS_OK);
        return (status & DSBSTATUS_PLAYING) != 0;
    }

    // Declared before the device, so it is constructed first and destroyed last, and the device
    // never outlives its output.
    PulledSoundOutput pulled{kRate};
    std::shared_ptr<DirectSound> device;
};

// Gives neighbouring frames different values, so a skipped, repeated or misplaced frame is caught.
// Starting at 1 by default keeps the first sample distinct from silence.
std::vector<int16_t> Ramp(size_t frames, int16_t start = 1, int16_t step = 1)
{
    std::vector<int16_t> samples(frames);
    for (size_t i = 0; i < frames; ++i)
        samples[i] = static_cast<int16_t>(start + static_cast<int>(i) * step);
    return samples;
}

// ---- Play, loop, stop and the cursor -----------------------------------------------------------------

TEST_F(DirectSoundTest, BufferPlayedOnceStopsAtItsEndAndReportsNotPlaying)
{
    // Values run from 10 to 1000, none of them zero, so the end of the sound can be told from the
    // silence after it.
    const auto samples = Ramp(100, 10, 10);
    auto buffer = MakeMono(samples);
    ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
    EXPECT_TRUE(Playing(*buffer));

    const auto out = Pull(60);
    // 60 frames of 2 bytes each.
    EXPECT_EQ(PlayCursor(*buffer), 120u);
    // Runs across the end: 40 frames of sound remain, then 50 of silence. Splitting the playback
    // over two pulls also proves that the position carries over between mixes.
    const auto rest = Pull(90);
    for (size_t i = 0; i < 150; ++i) {
        const int16_t left = i < 60 ? out[2 * i] : rest[2 * (i - 60)];
        const int16_t right = i < 60 ? out[2 * i + 1] : rest[2 * (i - 60) + 1];
        const int16_t expected = i < 100 ? samples[i] : 0;
        ASSERT_EQ(left, expected) << "frame " << i;
        ASSERT_EQ(right, expected) << "frame " << i;
    }
    EXPECT_FALSE(Playing(*buffer));
    // Reaching the end rewinds the cursor, unlike Stop, which leaves it in place.
    EXPECT_EQ(PlayCursor(*buffer), 0u);

    // Played again it starts over.
    ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
    EXPECT_EQ(Pull(1)[0], samples[0]);
}

// Checks that the wrap happens inside a single mix call, more than once, without a gap or a
// repeated frame.
TEST_F(DirectSoundTest, LoopedBufferWrapsToItsStartAndKeepsPlaying)
{
    const auto samples = Ramp(64, 100, 3);
    auto buffer = MakeMono(samples);
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    uint32_t status = 0;
    buffer->GetStatus(&status);
    // Compared whole rather than masked, so an unexpected extra status bit would fail too.
    EXPECT_EQ(status, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);

    const auto out = Pull(200);
    for (size_t i = 0; i < 200; ++i)
        ASSERT_EQ(out[2 * i], samples[i % 64]) << "frame " << i;
    EXPECT_TRUE(Playing(*buffer));
    // Three laps use 192 of the 200 frames, leaving the cursor 8 frames in, at byte 16.
    EXPECT_EQ(PlayCursor(*buffer), (200u % 64u) * 2u);
}

TEST_F(DirectSoundTest, StopKeepsTheCursorAndPlayResumesThere)
{
    const auto samples = Ramp(50);
    auto buffer = MakeMono(samples);
    buffer->Play(0, 0, 0);
    Pull(20);
    ASSERT_EQ(buffer->Stop(), DS_OK);
    EXPECT_FALSE(Playing(*buffer));
    // Five frames are ten samples, all silent, and the cursor check that follows shows that mixing
    // while stopped consumed nothing.
    EXPECT_EQ(Pull(5), std::vector<int16_t>(10, 0));
    EXPECT_EQ(PlayCursor(*buffer), 40u);

    buffer->Play(0, 0, 0);
    // 40 bytes is frame 20, so playback goes on with the first frame not yet heard.
    EXPECT_EQ(Pull(1)[0], samples[20]);

    // Moving the cursor: refused past the end, rounded down to a whole frame.
    EXPECT_EQ(buffer->SetCurrentPosition(100), DSERR_INVALIDPARAM);
    // Byte 31 lies inside frame 15, so the cursor becomes 30. Keeping 31 would pair the high byte
    // of one sample with the low byte of the next.
    ASSERT_EQ(buffer->SetCurrentPosition(31), DS_OK);
    EXPECT_EQ(PlayCursor(*buffer), 30u);
    EXPECT_EQ(Pull(1)[0], samples[15]);
}

// Muting must not skip the advance: a stream refilled by cursor position would otherwise stall,
// and sound would resume at the wrong place once the volume came back.
TEST_F(DirectSoundTest, SilentBuffersStillMoveTheirCursor)
{
    auto buffer = MakeMono(Ramp(100));
    buffer->SetVolume(DSBVOLUME_MIN);
    buffer->Play(0, 0, DSBPLAY_LOOPING);
    EXPECT_EQ(Pull(30), std::vector<int16_t>(60, 0));
    EXPECT_EQ(PlayCursor(*buffer), 60u);
}

// ---- The streaming ring ------------------------------------------------------------------------------

TEST_F(DirectSoundTest, StreamRingWrittenInTwoRegionsAcrossTheWrapPlaysInOrder)
{
    // 80000 bytes hold 40000 mono 16-bit frames.
    constexpr uint32_t kRing = 80000;
    auto ring = MakeBuffer(DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN, kRing, Pcm(1, 16));

    // Refill from 1000 bytes before the end, as a stream voice does when its write cursor gets there.
    const auto samples = Ramp(2000, -1000);
    void* p1 = nullptr;
    void* p2 = nullptr;
    uint32_t s1 = 0, s2 = 0;
    ASSERT_EQ(ring->Lock(kRing - 1000, 4000, &p1, &s1, &p2, &s2, 0), DS_OK);
    // From byte 79000 only 1000 bytes are left before the end; the other 3000 of the 4000
    // requested continue at the start of the ring.
    ASSERT_EQ(s1, 1000u);
    ASSERT_EQ(s2, 3000u);
    ASSERT_NE(p2, nullptr);
    std::memcpy(p1, samples.data(), s1);
    // The second region takes over at byte 1000 of the source, which is sample 500.
    std::memcpy(p2, reinterpret_cast<const uint8_t*>(samples.data()) + s1, s2);
    ASSERT_EQ(ring->Unlock(p1, s1, p2, s2), DS_OK);

    // Starts playback at the first byte written, so the pull has to cross the seam after 500
    // frames.
    ASSERT_EQ(ring->SetCurrentPosition(kRing - 1000), DS_OK);
    ring->Play(0, 0, DSBPLAY_LOOPING);
    const auto out = Pull(2000);
    for (size_t i = 0; i < 2000; ++i)
        ASSERT_EQ(out[2 * i], samples[i]) << "frame " << i;
    // 79000 plus 4000 bytes is 83000, which wraps to 3000.
    EXPECT_EQ(PlayCursor(*ring), 3000u);

    // The next refill goes on from where the last one ended, behind the play cursor's back.
    const auto more = Ramp(500, 7000);
    // The write begins exactly at the play cursor of a playing buffer. It is accepted, and the
    // next pull hears the new data at once.
    Write(*ring, 3000, more.data(), 1000);
    const auto next = Pull(500);
    for (size_t i = 0; i < 500; ++i)
        ASSERT_EQ(next[2 * i], more[i]) << "frame " << i;
}

TEST_F(DirectSoundTest, LockFromTheWriteCursorOrOfTheWholeBuffer)
{
    auto buffer = MakeBuffer(DSBCAPS_CTRLVOLUME | DSBCAPS_STATIC, 400, Pcm(1, 16));
    void* p1 = nullptr;
    // The pointer and s2 start with junk, so the checks below prove that Lock itself clears the
    // second region when nothing wraps.
    void* p2 = reinterpret_cast<void*>(1);
    uint32_t s1 = 0, s2 = 7;

    // A fresh static buffer is filled whole from its write cursor: one region.
    ASSERT_EQ(buffer->Lock(0, 400, &p1, &s1, &p2, &s2, DSBLOCK_FROMWRITECURSOR), DS_OK);
    EXPECT_EQ(s1, 400u);
    EXPECT_EQ(p2, nullptr);
    EXPECT_EQ(s2, 0u);
    // Unlocking with zero bytes reports nothing as written and ends the lock, so the next one can
    // be taken.
    ASSERT_EQ(buffer->Unlock(p1, 0, nullptr, 0), DS_OK);

    buffer->SetCurrentPosition(100);
    // The offset argument is overridden by the cursor: the region covers bytes 100 to 250 and
    // stays in one piece.
    ASSERT_EQ(buffer->Lock(0, 150, &p1, &s1, &p2, &s2, DSBLOCK_FROMWRITECURSOR), DS_OK);
    EXPECT_EQ(s1, 150u);
    ASSERT_EQ(buffer->Unlock(p1, 0, nullptr, 0), DS_OK);

    // Both the offset 300 and the length 1 give way to the flag. Only the total is checked, so the
    // test doesn't depend on where the region starts.
    ASSERT_EQ(buffer->Lock(300, 1, &p1, &s1, &p2, &s2, DSBLOCK_ENTIREBUFFER), DS_OK);
    EXPECT_EQ(s1 + s2, 400u);
    ASSERT_EQ(buffer->Unlock(p1, 0, p2, 0), DS_OK);

    // Without a second pointer the lock ends at the buffer's end.
    ASSERT_EQ(buffer->Lock(300, 200, &p1, &s1, nullptr, nullptr, 0), DS_OK);
    // Bytes 300 to 400 are all that one region can hold, so the caller gets 100 of the 200
    // requested and must copy by the returned size.
    EXPECT_EQ(s1, 100u);
    ASSERT_EQ(buffer->Unlock(p1, 100, nullptr, 0), DS_OK);
}

TEST_F(DirectSoundTest, LockAndUnlockRefuseWhatLiesOutsideTheBuffer)
{
    constexpr uint32_t kSize = 200;
    const auto samples = Ramp(kSize / 2, 500);
    auto buffer = MakeMono(samples);

    void* p1 = nullptr;
    void* p2 = nullptr;
    uint32_t s1 = 0, s2 = 0;
    struct BadLock {
        const char* what;
        uint32_t offset, bytes;
    };
    // Each entry breaks one limit: an offset must lie before the end, and a length must be neither
    // zero nor above the buffer size. Crossing the end is allowed.
    for (const BadLock& bad : {BadLock{"offset at the end", kSize, 2}, BadLock{"offset past the end", 5000, 2},
                               BadLock{"no bytes", 0, 0}, BadLock{"more than the buffer", 0, kSize + 2}}) {
        EXPECT_EQ(buffer->Lock(bad.offset, bad.bytes, &p1, &s1, &p2, &s2, 0), DSERR_INVALIDPARAM) << bad.what;
    }

    // Bytes 196 to 200 are frames 98 and 99; the wrapped part is frames 0 and 1.
    ASSERT_EQ(buffer->Lock(kSize - 4, 8, &p1, &s1, &p2, &s2, 0), DS_OK);
    ASSERT_EQ(s1, 4u);
    ASSERT_EQ(s2, 4u);
    std::memset(p1, 0x11, s1);
    std::memset(p2, 0x22, s2);
    struct BadUnlock {
        const char* what;
        void* ptr1;
        uint32_t size1;
        void* ptr2;
        uint32_t size2;
    };
    // Eight readable bytes, so even a mistaken copy of the four offered would fail the comparison
    // rather than read outside the array.
    int16_t stranger[4] = {};
    for (const BadUnlock& bad : {BadUnlock{"region 1 grown", p1, 6, p2, 4},
                                 BadUnlock{"region 2 grown", p1, 4, p2, 6},
                                 BadUnlock{"pointer never locked", stranger, 4, p2, 4},
                                 BadUnlock{"region 2 elsewhere", p1, 4, stranger, 4}}) {
        // A refusal leaves the lock outstanding, which is why the correct Unlock further down
        // still succeeds.
        EXPECT_EQ(buffer->Unlock(bad.ptr1, bad.size1, bad.ptr2, bad.size2), DSERR_INVALIDPARAM) << bad.what;
    }
    // Refused unlocks wrote nothing.
    buffer->Play(0, 0, 0);
    // Pulls the whole buffer. The fill patterns already sit in the locked regions yet the old
    // samples are heard, so locked memory reaches the sound only through a successful Unlock.
    // Playing to the end also rewinds the cursor for the second pass.
    auto out = Pull(kSize / 2);
    for (size_t i = 0; i < samples.size(); ++i)
        ASSERT_EQ(out[2 * i], samples[i]) << "frame " << i;

    // Only the bytes reported as written land, and the lock is spent afterwards.
    ASSERT_EQ(buffer->Unlock(p1, 2, p2, 0), DS_OK);
    // Repeating the same arguments fails because the successful Unlock used up the lock.
    EXPECT_EQ(buffer->Unlock(p1, 2, p2, 0), DSERR_INVALIDPARAM);
    buffer->Play(0, 0, 0);
    out = Pull(kSize / 2);
    EXPECT_EQ(out[2 * 97], samples[97]);
    // Two bytes of 0x11 replace frame 98 alone. Frame 99 was filled too but not reported, and
    // region two was reported as empty, so frames 99 and 0 keep their samples.
    EXPECT_EQ(out[2 * 98], 0x1111);
    EXPECT_EQ(out[2 * 99], samples[99]);
    EXPECT_EQ(out[0], samples[0]);
}

// ---- Volume and pan ----------------------------------------------------------------------------------

TEST_F(DirectSoundTest, VolumeInHundredthsOfADecibelScalesSamples)
{
    struct Case {
        int32_t volume;
        int16_t expected; // 16000 x 10^(volume / 2000)
    };
    // For -600 the factor is 10 to the power -0.3, about 0.5012, and 16000 becomes 8019. At the
    // bottom of the range the result rounds to zero.
    for (const Case& c : {Case{0, 16000}, Case{-600, 8019}, Case{-2000, 1600}, Case{-4000, 160},
                          Case{DSBVOLUME_MIN, 0}}) {
        auto buffer = MakeMono(std::vector<int16_t>(8, 16000));
        ASSERT_EQ(buffer->SetVolume(c.volume), DS_OK);
        // Starts at 1, which SetVolume refuses, so it can't be mistaken for a value that was read
        // back.
        int32_t readBack = 1;
        buffer->GetVolume(&readBack);
        EXPECT_EQ(readBack, c.volume);
        buffer->Play(0, 0, 0);
        const auto out = Pull(1);
        EXPECT_EQ(out[0], c.expected) << "volume " << c.volume;
        EXPECT_EQ(out[1], c.expected) << "volume " << c.volume;
        // Plays out the seven remaining frames, so this buffer has ended before the next case is
        // mixed.
        Pull(8);
    }
}

TEST_F(DirectSoundTest, PanAttenuatesTheOtherSide)
{
    struct Case {
        int32_t pan;
        int16_t left, right;
    };
    // A negative pan lowers the right side and a positive one the left, on the same scale as
    // volume; the near side keeps its full level. Pan 2000 puts the left side 20 dB down, from
    // 16000 to 1600.
    for (const Case& c : {Case{DSBPAN_CENTER, 16000, 16000}, Case{DSBPAN_LEFT, 16000, 0},
                          Case{DSBPAN_RIGHT, 0, 16000}, Case{-600, 16000, 8019}, Case{2000, 1600, 16000}}) {
        auto buffer = MakeMono(std::vector<int16_t>(8, 16000));
        ASSERT_EQ(buffer->SetPan(c.pan), DS_OK);
        buffer->Play(0, 0, 0);
        const auto out = Pull(8);
        EXPECT_EQ(out[0], c.left) << "pan " << c.pan;
        EXPECT_EQ(out[1], c.right) << "pan " << c.pan;
    }

    // Volume and pan together: -6 dB overall, the right side 20 dB further down.
    auto buffer = MakeMono(std::vector<int16_t>(8, 16000));
    buffer->SetVolume(-600);
    buffer->SetPan(-2000);
    buffer->Play(0, 0, 0);
    const auto out = Pull(1);
    EXPECT_EQ(out[0], 8019);
    // The attenuations add up: -600 and -2000 make -2600, a factor of 10 to the power -1.3. 16000
    // becomes 801.9, so 802 also shows that the mixer rounds instead of truncating.
    EXPECT_EQ(out[1], 802);
}

TEST_F(DirectSoundTest, VolumeAndPanNeedTheirControlsAndStayInRange)
{
    auto pannable = MakeMono(Ramp(8));
    // These four calls each go one step beyond an end of the range; out-of-range values are
    // refused, not clamped.
    EXPECT_EQ(pannable->SetVolume(1), DSERR_INVALIDPARAM);
    EXPECT_EQ(pannable->SetVolume(DSBVOLUME_MIN - 1), DSERR_INVALIDPARAM);
    EXPECT_EQ(pannable->SetPan(DSBPAN_RIGHT + 1), DSERR_INVALIDPARAM);
    EXPECT_EQ(pannable->SetPan(DSBPAN_LEFT - 1), DSERR_INVALIDPARAM);

    // Created with 3D control and no pan control, so SetPan is unavailable even though 100 is a
    // valid pan.
    auto spatial = MakeBuffer(DSBCAPS_CTRLVOLUME | DSBCAPS_CTRL3D, 16, Pcm(1, 16));
    EXPECT_EQ(spatial->SetPan(100), DSERR_CONTROLUNAVAIL);
    auto bare = MakeBuffer(0, 16, Pcm(1, 16));
    EXPECT_EQ(bare->SetVolume(-100), DSERR_CONTROLUNAVAIL);

    std::shared_ptr<Sound3DBuffer> none;
    // The buffer was made without the 3D flag, so there is no 3D interface to give and the output
    // pointer stays null.
    EXPECT_EQ(pannable->Get3DBuffer(none), DSERR_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
}

// ---- Formats -----------------------------------------------------------------------------------------

TEST_F(DirectSoundTest, EightBitAndStereoBuffersPlayTheirChannels)
{
    // 8-bit samples are unsigned around 0x80 and widen as (byte - 0x80) * 256: 0xC0 gives 64 * 256
    // = 16384, and 0x00 gives -32768. The mono value goes to both sides.
    const uint8_t mono8[] = {0xC0, 0x40, 0x80, 0x00};
    auto eight = MakeBuffer(DSBCAPS_CTRLVOLUME, 4, Pcm(1, 8));
    Write(*eight, 0, mono8, 4);
    eight->Play(0, 0, 0);
    auto out = Pull(5);
    EXPECT_EQ(out, (std::vector<int16_t>{16384, 16384, -16384, -16384, 0, 0, -32768, -32768, 0, 0}));

    const int16_t stereo16[] = {1000, -2000, 3000, -4000};
    auto stereo = MakeBuffer(DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN, 8, Pcm(2, 16));
    Write(*stereo, 0, stereo16, 8);
    stereo->Play(0, 0, 0);
    out = Pull(3);
    EXPECT_EQ(out, (std::vector<int16_t>{1000, -2000, 3000, -4000, 0, 0}));

    // A new 8-bit buffer is silent (0x80) until written.
    const uint8_t stereo8[] = {0xFF, 0x00};
    auto eightStereo = MakeBuffer(DSBCAPS_CTRLVOLUME, 4, Pcm(2, 8));
    // Fills one of the two frames; the second is left as created, to be heard as silence. 0xFF
    // widens to 127 * 256, so the positive peak stops short of 32767.
    Write(*eightStereo, 0, stereo8, 2);
    eightStereo->Play(0, 0, 0);
    out = Pull(2);
    EXPECT_EQ(out, (std::vector<int16_t>{127 * 256, -128 * 256, 0, 0}));
}

TEST_F(DirectSoundTest, SlowerBuffersAreResampledToTheOutputRate)
{
    // Steps of 1000 make a linearly interpolated midpoint easy to read: halfway between two
    // samples is 500 more.
    std::vector<int16_t> samples(10);
    for (int i = 0; i < 10; ++i)
        samples[i] = static_cast<int16_t>(i * 1000);
    auto buffer = MakeMono(samples, kRate / 2);
    buffer->Play(0, 0, 0);
    const auto out = Pull(24);
    for (int i = 0; i < 20; ++i) {
        // Output frame i reads source position i / 2, hence i * 500. Frame 19 falls at 9.5, with
        // no sample after the last one to blend towards, so it holds 9000.
        const int16_t expected = i < 19 ? static_cast<int16_t>(i * 500) : 9000;
        ASSERT_EQ(out[2 * i], expected) << "frame " << i;
    }
    EXPECT_EQ(out[2 * 20], 0);
    EXPECT_FALSE(Playing(*buffer));

    // A looping ring interpolates across its seam towards its first frame.
    auto loop = MakeMono({0, 1000, 2000, 3000}, kRate / 2);
    loop->Play(0, 0, DSBPLAY_LOOPING);
    const auto looped = Pull(10);
    // Four source frames last eight output frames. The one at position 3.5 blends 3000 with the
    // first sample, 0, giving 1500, and the next lap starts at output frame 8.
    const int16_t expectedLoop[] = {0, 500, 1000, 1500, 2000, 2500, 3000, 1500, 0, 500};
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(looped[2 * i], expectedLoop[i]) << "frame " << i;
    // A looping buffer doesn't end by itself and would be added to the measurement below.
    loop->Stop();

    // A faster buffer skips: twice the rate plays every other frame.
    auto fast = MakeMono(samples, kRate * 2);
    fast->Play(0, 0, 0);
    const auto skipped = Pull(6);
    // Source frames 0, 2, 4, 6 and 8 are taken without averaging in the skipped ones. The next
    // position, 10, is past the end and silent.
    EXPECT_EQ(skipped, (std::vector<int16_t>{0, 0, 2000, 2000, 4000, 4000, 6000, 6000, 8000, 8000, 0, 0}));
}

TEST_F(DirectSoundTest, BuffersAddUpAndClipAtTheSampleRange)
{
    auto a = MakeMono(std::vector<int16_t>(4, 30000));
    auto b = MakeMono(std::vector<int16_t>(4, 30000));
    auto c = MakeMono({-30000, -30000});
    auto d = MakeMono({-30000, -30000});
    for (const auto& buffer : {a, b, c, d})
        buffer->Play(0, 0, 0);
    const auto out = Pull(4);
    // The sum is clipped once, after all buffers are added. In the first two frames 60000 and
    // -60000 cancel to 0; clipping after each addition would give 32767, then 2767, then -27233.
    // Later only the two positive buffers remain, and 60000 is cut to 32767.
    EXPECT_EQ(out, (std::vector<int16_t>{0, 0, 0, 0, 32767, 32767, 32767, 32767}));

    c->Play(0, 0, 0);
    d->Play(0, 0, 0);
    // The two positive buffers have run out, so -60000 meets the lower limit, which is one further
    // from zero than the upper.
    EXPECT_EQ(Pull(1), (std::vector<int16_t>{-32768, -32768}));
}

TEST_F(DirectSoundTest, CreateSoundBufferChecksTheDescription)
{
    struct Case {
        const char* what;
        uint32_t descSize, flags, bytes;
        WaveFormat format;
        bool hasFormat;
        HRESULT expected;
    };
    // The altered formats differ from a valid one in a single field, so the expected code can be
    // tied to that field.
    WaveFormat badTag = Pcm(1, 16);
    badTag.formatTag = 2;
    WaveFormat badAlign = Pcm(1, 16);
    badAlign.blockAlign = 4;
    WaveFormat badRate = Pcm(1, 16);
    badRate.avgBytesPerSec = 1;
    // An unsupported kind of sound yields DSERR_BADFORMAT, while fields that contradict each other
    // yield DSERR_INVALIDPARAM. The three-channel, 24-bit and low-rate rows come from Pcm() with
    // consistent derived fields, so it is the format itself that is refused.
    const Case cases[] = {
        {"mono 16 bits", kSoundBufferDescSize, DSBCAPS_CTRLVOLUME, 64, Pcm(1, 16), true, DS_OK},
        {"older description", kSoundBufferDescSizeOld, 0, 64, Pcm(2, 8), true, DS_OK},
        {"unknown description size", 40, 0, 64, Pcm(1, 16), true, DSERR_INVALIDPARAM},
        {"no format", kSoundBufferDescSize, 0, 64, {}, false, DSERR_INVALIDPARAM},
        {"smaller than the minimum", kSoundBufferDescSize, 0, DSBSIZE_MIN - 1, Pcm(1, 16), true, DSERR_INVALIDPARAM},
        {"larger than the maximum", kSoundBufferDescSize, 0, DSBSIZE_MAX + 1, Pcm(1, 16), true, DSERR_INVALIDPARAM},
        {"not PCM", kSoundBufferDescSize, 0, 64, badTag, true, DSERR_BADFORMAT},
        {"three channels", kSoundBufferDescSize, 0, 64, Pcm(3, 16), true, DSERR_BADFORMAT},
        {"24 bits", kSoundBufferDescSize, 0, 64, Pcm(1, 24), true, DSERR_BADFORMAT},
        {"rate too low", kSoundBufferDescSize, 0, 64, Pcm(1, 16, 50), true, DSERR_BADFORMAT},
        {"block align off", kSoundBufferDescSize, 0, 64, badAlign, true, DSERR_INVALIDPARAM},
        {"bytes per second off", kSoundBufferDescSize, 0, 64, badRate, true, DSERR_INVALIDPARAM},
        {"stereo 3D buffer", kSoundBufferDescSize, DSBCAPS_CTRL3D, 64, Pcm(2, 16), true, DSERR_INVALIDPARAM},
        {"primary with a size", kSoundBufferDescSize, DSBCAPS_PRIMARYBUFFER, 64, {}, false, DSERR_INVALIDPARAM},
    };
    for (const Case& c : cases) {
        SoundBufferDesc desc;
        // Set explicitly because the size tells which layout of the description the caller uses;
        // both known sizes are accepted and 40 is neither.
        desc.size = c.descSize;
        desc.flags = c.flags;
        desc.bufferBytes = c.bytes;
        desc.format = c.hasFormat ? &c.format : nullptr;
        std::shared_ptr<DirectSoundBuffer> buffer;
        EXPECT_EQ(device->CreateSoundBuffer(&desc, buffer), c.expected) << c.what;
        // The output pointer is set exactly when creation succeeds, so no refused description may
        // leave a buffer behind.
        EXPECT_EQ(buffer != nullptr, c.expected == DS_OK) << c.what;
    }
    std::shared_ptr<DirectSoundBuffer> buffer;
    EXPECT_EQ(device->CreateSoundBuffer(nullptr, buffer), DSERR_INVALIDPARAM);
}

// ---- The primary buffer, the listener and 3D buffers ------------------------------------------------

TEST_F(DirectSoundTest, PrimaryBufferTakesTheGamesFormatAndGivesTheListener)
{
    // Size and format are left at their defaults: a primary buffer described with a size of its
    // own is refused.
    SoundBufferDesc desc;
    desc.flags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D;
    std::shared_ptr<DirectSoundBuffer> primary;
    ASSERT_EQ(device->CreateSoundBuffer(&desc, primary), DS_OK);
    std::shared_ptr<DirectSoundBuffer> again;
    ASSERT_EQ(device->CreateSoundBuffer(&desc, again), DS_OK);
    // There is one primary buffer per device, so a second request returns the same object while
    // the first is held.
    EXPECT_EQ(again, primary);

    const WaveFormat format = Pcm(2, 16, 22050);
    ASSERT_EQ(primary->SetFormat(&format), DS_OK);
    WaveFormat readBack;
    ASSERT_EQ(primary->GetFormat(&readBack), DS_OK);
    EXPECT_EQ(readBack.channels, 2);
    EXPECT_EQ(readBack.samplesPerSec, 22050u);
    EXPECT_EQ(readBack.bitsPerSample, 16);
    EXPECT_EQ(readBack.blockAlign, 4);
    EXPECT_EQ(readBack.avgBytesPerSec, 88200u);

    // The primary buffer can only be played looping; a one-shot request is refused.
    EXPECT_EQ(primary->Play(0, 0, 0), DSERR_INVALIDPARAM);
    ASSERT_EQ(primary->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    uint32_t status = 0;
    primary->GetStatus(&status);
    EXPECT_TRUE(status & DSBSTATUS_PLAYING);

    void* p1 = nullptr;
    uint32_t s1 = 0;
    // Direct access to the primary's memory is refused even at priority level, although the same
    // level is enough for SetFormat.
    EXPECT_EQ(primary->Lock(0, 4, &p1, &s1, nullptr, nullptr, 0), DSERR_PRIOLEVELNEEDED);

    std::shared_ptr<Sound3DListener> listener;
    EXPECT_EQ(primary->GetListener(listener), DS_OK);
    EXPECT_NE(listener, nullptr);
    // Deferred changes are accepted right away, though they take effect only at a commit.
    EXPECT_EQ(listener->SetDistanceFactor(0.01f, DS3D_DEFERRED), DS_OK);
    EXPECT_EQ(listener->SetRolloffFactor(2.0f, DS3D_DEFERRED), DS_OK);
    std::shared_ptr<Sound3DBuffer> none;
    // 3D control on the primary buffer yields a listener, not a position of its own.
    EXPECT_EQ(primary->Get3DBuffer(none), DSERR_NOINTERFACE);

    // At normal level the format cannot be set.
    ASSERT_EQ(device->SetCooperativeLevel(nullptr, DSSCL_NORMAL), DS_OK);
    // The level is checked at the time of the call, so a primary buffer that accepted this very
    // format earlier now refuses it.
    EXPECT_EQ(primary->SetFormat(&format), DSERR_PRIOLEVELNEEDED);
}

// Adds the listener, which is reached through a primary buffer created with 3D control. Listener
// settings persist from case to case within a test, so each case sets those it relies on.
class Sound3DTest : public DirectSoundTest {
protected:
    void SetUp() override
    {
        // Has to run first, since it creates the device used below.
        DirectSoundTest::SetUp();
        SoundBufferDesc desc;
        desc.flags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D;
        ASSERT_EQ(device->CreateSoundBuffer(&desc, primary), DS_OK);
        ASSERT_EQ(primary->GetListener(listener), DS_OK);
    }

    // A looping mono 3D buffer of constant 16000 with the distance model held off, as the engine
    // holds it.
    std::shared_ptr<DirectSoundBuffer> MakeSpatial(std::shared_ptr<Sound3DBuffer>& spatial, bool farMinimum = true)
    {
        // Mono because a stereo 3D buffer is refused, and constant so that any change in a pulled
        // sample comes from gain alone.
        auto buffer = MakeMono(std::vector<int16_t>(16, 16000), kRate, DSBCAPS_CTRLVOLUME | DSBCAPS_CTRL3D);
        EXPECT_EQ(buffer->Get3DBuffer(spatial), DS_OK);
        // With the minimum at 1e10 the sources in these tests lie well inside it, so distance
        // leaves the level alone. Passing false keeps the default distances for tests of the
        // falloff.
        if (farMinimum) {
            spatial->SetMinDistance(1e10f, DS3D_IMMEDIATE);
            spatial->SetMaxDistance(1e10f, DS3D_IMMEDIATE);
        }
        buffer->Play(0, 0, DSBPLAY_LOOPING);
        return buffer;
    }

    std::shared_ptr<DirectSoundBuffer> primary;
    std::shared_ptr<Sound3DListener> listener;
};

TEST_F(Sound3DTest, BuffersPanByTheirDirectionFromTheListener)
{
    struct Case {
        const char* what;
        SoundVector listenerAt, front, source;
        uint32_t mode;
        int16_t left, right; // 16000 with the far side down by 90 dB x the sideways share
    };
    const SoundVector ahead{0, 0, 1};
    // The sideways share is the part of the unit direction that points right or left. For {3, 0,
    // 4} it is 3 / 5, so the left side drops by 54 dB and 16000 becomes 32; fully sideways, 90 dB
    // leaves 1. A source on the listener has no direction and stays centred. With up as +y, facing
    // +x puts +z on the left.
    const Case cases[] = {
        {"right", {}, ahead, {10, 0, 0}, DS3DMODE_NORMAL, 1, 16000},
        {"left", {}, ahead, {-10, 0, 0}, DS3DMODE_NORMAL, 16000, 1},
        {"ahead", {}, ahead, {0, 0, 10}, DS3DMODE_NORMAL, 16000, 16000},
        {"behind", {}, ahead, {0, 0, -10}, DS3DMODE_NORMAL, 16000, 16000},
        {"above", {}, ahead, {0, 10, 0}, DS3DMODE_NORMAL, 16000, 16000},
        {"three right, four ahead", {}, ahead, {3, 0, 4}, DS3DMODE_NORMAL, 32, 16000},
        {"on the listener", {}, ahead, {0, 0, 0}, DS3DMODE_NORMAL, 16000, 16000},
        {"ahead of a moved listener", {10, 0, 0}, ahead, {10, 0, 5}, DS3DMODE_NORMAL, 16000, 16000},
        {"left of a moved listener", {10, 0, 0}, ahead, {0, 0, 0}, DS3DMODE_NORMAL, 16000, 1},
        {"ahead, listener facing +x", {}, {1, 0, 0}, {0, 0, 10}, DS3DMODE_NORMAL, 16000, 1},
        {"head relative ignores the listener", {100, 0, 0}, {1, 0, 0}, {5, 0, 0}, DS3DMODE_HEADRELATIVE, 1, 16000},
        {"3D disabled", {}, ahead, {10, 0, 0}, DS3DMODE_DISABLE, 16000, 16000},
    };
    for (const Case& c : cases) {
        std::shared_ptr<Sound3DBuffer> spatial;
        auto buffer = MakeSpatial(spatial);
        listener->SetPosition(c.listenerAt.x, c.listenerAt.y, c.listenerAt.z, DS3D_IMMEDIATE);
        listener->SetOrientation(c.front.x, c.front.y, c.front.z, 0, 1, 0, DS3D_IMMEDIATE);
        // Head-relative mode takes the position as already measured from the head, so {5, 0, 0} is
        // to the right however the listener stands.
        spatial->SetMode(c.mode, DS3D_IMMEDIATE);
        spatial->SetPosition(c.source.x, c.source.y, c.source.z, DS3D_IMMEDIATE);
        const auto out = Pull(1);
        EXPECT_EQ(out[0], c.left) << c.what;
        EXPECT_EQ(out[1], c.right) << c.what;
        // Ends the loop, so this source isn't added to the next case.
        buffer->Stop();
    }
}

TEST_F(Sound3DTest, DeferredSettingsWaitForTheCommit)
{
    std::shared_ptr<Sound3DBuffer> spatial;
    auto buffer = MakeSpatial(spatial);
    ASSERT_EQ(spatial->SetPosition(10, 0, 0, DS3D_DEFERRED), DS_OK);
    // Starts away from the origin, so reading zero proves that the getter reports the position in
    // force, not the pending one.
    SoundVector at{1, 1, 1};
    spatial->GetPosition(&at);
    EXPECT_EQ(at.x, 0.0f);
    auto out = Pull(1);
    EXPECT_EQ(out[0], 16000);
    EXPECT_EQ(out[1], 16000);

    // The commit is made on the listener but applies the pending settings of the buffer as well.
    ASSERT_EQ(listener->CommitDeferredSettings(), DS_OK);
    out = Pull(1);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], 16000);

    // An immediate change after a deferred one is not undone by the next commit.
    spatial->SetPosition(0, 0, 10, DS3D_DEFERRED);
    // The immediate call must discard the pending position. If it stayed queued, the commit would
    // move the source straight ahead and both sides would read 16000.
    spatial->SetPosition(-10, 0, 0, DS3D_IMMEDIATE);
    listener->CommitDeferredSettings();
    out = Pull(1);
    EXPECT_EQ(out[0], 16000);
    EXPECT_EQ(out[1], 1);

    // 7 is neither immediate nor deferred, so the call is refused whatever the coordinates.
    EXPECT_EQ(spatial->SetPosition(1, 2, 3, 7), DSERR_INVALIDPARAM);
    EXPECT_EQ(spatial->SetMode(3, DS3D_IMMEDIATE), DSERR_INVALIDPARAM);
}

TEST_F(Sound3DTest, DistanceAttenuatesOnlyPastTheMinimumDistance)
{
    struct Case {
        const char* what;
        bool farMinimum;
        float rolloff, distance;
        int16_t expected;
    };
    // The gain is (minimum / distance) raised to the rolloff: at twice the minimum, 1/2 gives
    // 8000, and a rolloff of 2 gives 1/4, or 4000. A rolloff of zero makes the gain 1 at any
    // distance.
    const Case cases[] = {
        {"minimum held at 1e10, far away", true, 2.0f, 5000.0f, 16000},
        {"inside the default minimum", false, 1.0f, 0.5f, 16000},
        {"twice the minimum", false, 1.0f, 2.0f, 8000},
        {"twice the minimum, rolloff 2", false, 2.0f, 2.0f, 4000},
        {"no rolloff", false, 0.0f, 50.0f, 16000},
    };
    for (const Case& c : cases) {
        std::shared_ptr<Sound3DBuffer> spatial;
        auto buffer = MakeSpatial(spatial, c.farMinimum);
        listener->SetRolloffFactor(c.rolloff, DS3D_IMMEDIATE);
        // Straight ahead, so panning leaves both sides equal and only distance counts.
        spatial->SetPosition(0, 0, c.distance, DS3D_IMMEDIATE);
        const auto out = Pull(1);
        EXPECT_EQ(out[0], c.expected) << c.what;
        EXPECT_EQ(out[1], c.expected) << c.what;
        buffer->Stop();
    }

    // Beyond the maximum distance the level stays where it was there.
    std::shared_ptr<Sound3DBuffer> spatial;
    auto buffer = MakeSpatial(spatial, false);
    // Needed because the last case left the rolloff at zero, which would switch the falloff off
    // here.
    listener->SetRolloffFactor(1.0f, DS3D_IMMEDIATE);
    spatial->SetMaxDistance(4.0f, DS3D_IMMEDIATE);
    spatial->SetPosition(0, 0, 400.0f, DS3D_IMMEDIATE);
    // The distance is held at 4, giving 16000 / 4 = 4000. Without that limit 400 would give 40.
    EXPECT_EQ(Pull(1)[0], 4000);
}

TEST_F(Sound3DTest, VelocityIsKeptButChangesNothing)
{
    std::shared_ptr<Sound3DBuffer> spatial;
    auto buffer = MakeSpatial(spatial);
    ASSERT_EQ(spatial->SetVelocity(50, 0, 0, DS3D_IMMEDIATE), DS_OK);
    ASSERT_EQ(listener->SetVelocity(0, 0, -50, DS3D_IMMEDIATE), DS_OK);
    SoundVector velocity;
    // The value set can be read back, while the 16 frames pulled below stay at 16000 on both
    // sides.
    spatial->GetVelocity(&velocity);
    EXPECT_EQ(velocity.x, 50.0f);
    const auto out = Pull(16);
    for (int16_t sample : out)
        ASSERT_EQ(sample, 16000);
}

// ---- Property set ------------------------------------------------------------------------------------

TEST_F(DirectSoundTest, EnvironmentalAudioPropertiesAreReportedUnsupported)
{
    // The probe buffer as the game makes it: 64 bytes of mono 16-bit, 3D and static.
    auto probe = MakeBuffer(DSBCAPS_CTRL3D | DSBCAPS_STATIC, 64, Pcm(1, 16, 22050));
    std::shared_ptr<SoundPropertySet> properties;
    ASSERT_EQ(probe->GetPropertySet(properties), DS_OK);
    ASSERT_NE(properties, nullptr);

    const SoundGuid eaxListener{0x0306A6A8, 0xB224, 0x11D2, {0x99, 0xE5, 0x00, 0x00, 0xE8, 0xD8, 0xC7, 0x22}};
    for (uint32_t id : {0u, 1u, 11u}) {
        // Starts with every bit set, so the zero below must be written by the failing call. A
        // caller that looks only at the support bits then still sees no support.
        uint32_t support = 0xFFFFFFFF;
        EXPECT_EQ(properties->QuerySupport(eaxListener, id, &support), DSERR_UNSUPPORTED) << "property " << id;
        EXPECT_EQ(support, 0u) << "property " << id;
    }
    // The nonzero start shows that a failed Get reports zero bytes returned instead of leaving the
    // count alone.
    uint32_t value = 0, returned = 9;
    EXPECT_EQ(properties->Get(eaxListener, 0, nullptr, 0, &value, 4, &returned), DSERR_UNSUPPORTED);
    EXPECT_EQ(returned, 0u);
    EXPECT_EQ(properties->Set(eaxListener, 0, nullptr, 0, &value, 4), DSERR_UNSUPPORTED);
}

// ---- Lifetime ----------------------------------------------------------------------------------------

TEST_F(DirectSoundTest, BuffersKeepMixingAfterTheDeviceIsReleased)
{
    auto buffer = MakeMono(std::vector<int16_t>(4, 777));
    // The buffer doesn't depend on the device object: it can still be started after this and
    // reaches the output.
    device.reset();
    buffer->Play(0, 0, DSBPLAY_LOOPING);
    EXPECT_EQ(Pull(1)[0], 777);
    // Dropping the last reference removes a looping buffer from the mix without a Stop, so the
    // next pull is silent.
    buffer.reset();
    EXPECT_EQ(Pull(1)[0], 0);
}

TEST_F(DirectSoundTest, InitialiseTwiceAndOtherDevicesAreRefused)
{
    // The fixture's DirectSoundCreate8 has already initialised this device.
    EXPECT_EQ(device->Initialize(nullptr), DSERR_ALREADYINITIALIZED);
    // A null identifier selects the default device; any explicit one that matches no device, such
    // as this, finds no driver and creates nothing.
    const SoundGuid other{1, 2, 3, {}};
    std::shared_ptr<DirectSound> second;
    EXPECT_EQ(DirectSoundCreate8(&other, second), DSERR_NODRIVER);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(device->SetCooperativeLevel(nullptr, 9), DSERR_INVALIDPARAM);
}

TEST(SoundResult, CodesKeepTheirDirectXNumbersAndNames)
{
    struct Case {
        HRESULT code;
        uint32_t number;
        const char* name;
    };
    // Pins the numeric values, since code that stores or compares raw results depends on them. Two
    // of these are general COM codes rather than sound ones: 0x80070057 for an invalid argument
    // and 0x80004001 for something not implemented.
    for (const Case& c : {Case{DS_OK, 0, "DS_OK"}, Case{DSERR_BUFFERLOST, 0x88780096, "DSERR_BUFFERLOST"},
                          Case{DSERR_INVALIDPARAM, 0x80070057, "DSERR_INVALIDPARAM"},
                          Case{DSERR_CONTROLUNAVAIL, 0x8878001E, "DSERR_CONTROLUNAVAIL"},
                          Case{DSERR_NODRIVER, 0x88780078, "DSERR_NODRIVER"},
                          Case{DSERR_PRIOLEVELNEEDED, 0x88780046, "DSERR_PRIOLEVELNEEDED"},
                          Case{DSERR_UNSUPPORTED, 0x80004001, "DSERR_UNSUPPORTED"}}) {
        // Failure codes have the top bit set and are negative as HRESULT, so they are compared as
        // unsigned numbers.
        EXPECT_EQ(static_cast<uint32_t>(c.code), c.number) << c.name;
        EXPECT_EQ(DsResultName(c.code), c.name);
    }
    // A code without a known name is written out as eight hexadecimal digits, so a log line still
    // identifies it.
    EXPECT_EQ(DsResultName(static_cast<HRESULT>(0x88781234u)), "0x88781234");
    EXPECT_TRUE(DsFailed(DSERR_BUFFERLOST));
    EXPECT_FALSE(DsFailed(DS_OK));
}

} // namespace
