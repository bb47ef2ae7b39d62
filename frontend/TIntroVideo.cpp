/*
 * Plays a film by showing the frame that belongs to the time elapsed since Start. Start creates
 * the widget and notes the clock, and Update must then be called regularly to set the frame.
 * Escape, the end frame or an unusable film leads to Finish, which removes the widget and runs the
 * callback once.
 */
#include "frontend/TIntroVideo.h"

#include "layout/hxLayoutManager.h"
#include "layout/hxRegisterCallback.h"
#include "layout/hxResourceCache.h"
#include "layout/hxVideoController.h"
#include "layout/hxVideoDecoder.h"
#include "layout/hxWidget.h"
#include "platform/Clock.h"
#include "platform/MessageQueue.h"

namespace {
constexpr const char* kVideoWidget = "VideoPlayerWidget";
constexpr int kEscape = 27;
} // namespace

TIntroVideo::TIntroVideo() : m_iCounterFrequency(plat::QueryPerformanceFrequency()) {}

TIntroVideo::~TIntroVideo() = default;

void TIntroVideo::Start(std::unique_ptr<ThxFunctorBase> onFinished)
{
    m_strFile = "video\\intro.ogg";
    m_pOnFinished = std::move(onFinished);
    CreateWidget();
    // Taken after the widget and film are set up, so loading time does not skip the first frames.
    m_iStartCounter = plat::QueryPerformanceCounter();
}

void TIntroVideo::CreateWidget()
{
    if (!gLayoutManager)
        return;
    // A film started again replaces its old widget.
    if (gLayoutManager->FindWidget(kVideoWidget))
        gLayoutManager->RemoveWidget(kVideoWidget);
    m_pWidget = gLayoutManager->CreateWidget("Bitmap", kVideoWidget, nullptr);
    if (!m_pWidget)
        return;
    m_pWidget->SetIntByName("Left", 0, 0);
    m_pWidget->SetIntByName("Top", 0, 0);
    m_pWidget->SetIntByName("Width", 1024, 0);
    m_pWidget->SetIntByName("Height", 768, 0);
    m_pWidget->SetIntByName("zOrder", 1, 0);
    m_pWidget->SetValueByName("Image", m_strFile, 0);
    // The widget opens the film only when first drawn; open it now so that the first update, which
    // comes before any drawing, finds it.
    if (gResourceCache)
        gResourceCache->GetImage(m_strFile, 0);
}

void TIntroVideo::Update()
{
    if (!m_pWidget)
        return;
    if (plat::GetAsyncKeyState(kEscape) != 0) {
        Finish();
        return;
    }
    const int64_t now = plat::QueryPerformanceCounter();
    hxVideoController* video = gResourceCache ? gResourceCache->GetCachedVideo(m_strFile) : nullptr;
    hxVideoDecoder* decoder = video ? video->GetDecoder() : nullptr;
    // A film that cannot be played ends at once, so the callback still runs and the game goes on.
    if (!video || !decoder || m_iCounterFrequency <= 0) {
        Finish();
        return;
    }
    // Elapsed seconds times frame rate: 20,000,000 ticks at 10,000,000 per second and 25 frames
    // per second give frame 50. Slow updates skip frames but do not delay the film.
    const int frame = static_cast<int>(static_cast<double>(now - m_iStartCounter) * decoder->GetFrameRate() /
                                       static_cast<double>(m_iCounterFrequency));
    const int last = video->GetEndFrame();
    // An end frame of -1 switches this test off. With an end frame of 250, 249 is the last one
    // that can be shown.
    if (last != -1 && last <= frame) {
        Finish();
        return;
    }
    m_pWidget->SetFloatByName("TileAnimFrameIndex", static_cast<float>(frame), 0);
}

void TIntroVideo::Finish()
{
    if (m_pWidget) {
        if (gLayoutManager)
            gLayoutManager->RemoveWidget(kVideoWidget);
        // A null widget makes later updates return at once.
        m_pWidget = nullptr;
    }
    if (m_pOnFinished) {
        // Taken first: the callback switches the state, which may start the film again.
        std::unique_ptr<ThxFunctorBase> callback = std::move(m_pOnFinished);
        hxCallbackInfo info{};
        callback->Invoke(&info);
    }
}
