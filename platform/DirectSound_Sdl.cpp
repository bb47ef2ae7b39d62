// The sound device's real output: SDL audio fed from the mixer by a thread of its own.
#include "platform/Mixer.h"
#include "platform/SdlMemory.h"

#include <SDL.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <future>
#include <string>
#include <thread>

namespace plat {

namespace {

constexpr int kWantedRate = 44100;
constexpr uint32_t kChunkFrames = 512;
// About 35 ms at 44.1 kHz ahead of the device: short enough that the play cursor the streams are
// refilled by stays close to what is heard.
constexpr uint32_t kQueuedFramesWanted = 3 * kChunkFrames;
constexpr uint32_t kBytesPerFrame = 4;

std::mutex gDriverMutex;
std::string gDriverName;

// Every SDL audio call happens on the output's own thread, which opens the device, feeds it and
// closes it again; so SDL's per-thread data is ours to free when the thread ends.
class SdlMixerOutput final : public MixerOutput {
public:
    ~SdlMixerOutput() override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

    // Opens SDL audio on the new thread and waits for the answer.
    bool Open(const std::string& driver)
    {
        auto opened = std::make_shared<std::promise<bool>>();
        std::future<bool> answer = opened->get_future();
        m_thread = std::thread([this, driver, opened] { Run(driver, *opened); });
        if (answer.get())
            return true;
        m_thread.join();
        return false;
    }

    uint32_t Rate() const override { return m_rate; }

    void Start(Mixer* mixer) override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_mixer = mixer;
        }
        m_wake.notify_all();
    }

private:
    bool OpenDevice(const std::string& driver)
    {
        UseOwnSdlMemory();
        const bool wasRunning = SDL_WasInit(SDL_INIT_AUDIO) != 0;
        if (!wasRunning && !driver.empty())
            SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver.c_str(), SDL_HINT_OVERRIDE);
        const int initResult = SDL_InitSubSystem(SDL_INIT_AUDIO);
        if (!wasRunning && !driver.empty())
            SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        if (initResult != 0) {
            std::fprintf(stderr, "sound: no audio output (%s)\n", SDL_GetError());
            return false;
        }
        // Audio already running on another driver than the one asked for counts as no output.
        const char* current = SDL_GetCurrentAudioDriver();
        if (!driver.empty() && (!current || driver != current)) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }

        SDL_AudioSpec want{};
        want.freq = kWantedRate;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = 1024;
        want.callback = nullptr; // fed with SDL_QueueAudio below
        SDL_AudioSpec have{};
        m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (m_device == 0 || have.freq <= 0) {
            std::fprintf(stderr, "sound: cannot open the audio output (%s)\n", SDL_GetError());
            if (m_device != 0)
                SDL_CloseAudioDevice(m_device);
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        m_rate = static_cast<uint32_t>(have.freq);
        return true;
    }

    void Run(const std::string& driver, std::promise<bool>& opened)
    {
        const bool ok = OpenDevice(driver);
        opened.set_value(ok);
        if (ok) {
            Feed();
            SDL_CloseAudioDevice(m_device);
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
        SDL_TLSCleanup();
    }

    void Feed()
    {
        std::vector<int16_t> chunk(kChunkFrames * 2);
        std::unique_lock<std::mutex> lock(m_mutex);
        m_wake.wait(lock, [this] { return m_stop || m_mixer; });
        SDL_PauseAudioDevice(m_device, 0);
        while (!m_stop) {
            Mixer* mixer = m_mixer;
            lock.unlock();
            while (SDL_GetQueuedAudioSize(m_device) < kQueuedFramesWanted * kBytesPerFrame) {
                mixer->Mix(chunk.data(), kChunkFrames);
                if (SDL_QueueAudio(m_device, chunk.data(), kChunkFrames * kBytesPerFrame) != 0)
                    break;
            }
            lock.lock();
            m_wake.wait_for(lock, std::chrono::milliseconds(5), [this] { return m_stop; });
        }
    }

    SDL_AudioDeviceID m_device = 0;
    uint32_t m_rate = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    Mixer* m_mixer = nullptr;
    bool m_stop = false;
};

} // namespace

void SetSoundDriverName(const std::string& name)
{
    std::lock_guard<std::mutex> lock(gDriverMutex);
    gDriverName = name;
}

std::unique_ptr<MixerOutput> OpenSdlMixerOutput(HRESULT& result)
{
    std::string driver;
    {
        std::lock_guard<std::mutex> lock(gDriverMutex);
        driver = gDriverName;
    }
    auto output = std::make_unique<SdlMixerOutput>();
    if (!output->Open(driver)) {
        result = DSERR_NODRIVER;
        return nullptr;
    }
    result = DS_OK;
    return output;
}

} // namespace plat
