#pragma once
// Plays a video as an image: asked for a frame, it decodes forward to it (at most 10 frames per request,
// so a jump ahead costs several frames of catching up rather than one long stall), starts the stream
// again for an earlier frame, and remembers where the stream ends. Files of up to 2 MB are decoded from
// memory.
#include <cstdint>
#include <istream>
#include <memory>

#include "layout/hxVideoDecoder.h"

namespace Vyrn {
class Image;
}

class hxVideoController {
public:
    // Takes the input stream (and deletes it with itself). Throws std::runtime_error with
    // kVideoNoInput for a null stream; the decoder's construction errors pass through.
    explicit hxVideoController(std::istream* input);
    hxVideoController(const hxVideoController&) = delete;
    hxVideoController& operator=(const hxVideoController&) = delete;
    virtual ~hxVideoController();

    virtual hxVideoDecoder* GetDecoder();
    // True when the image now shows that frame; false when the frame lies past the end, or when it is
    // more than 10 frames ahead (the picture has moved 10 frames toward it: ask again).
    virtual bool RenderFrame(int frame, Vyrn::Image* image);
    // -1, or the frame number at which the stream was found to end.
    virtual int GetEndFrame();

    // The largest file read into memory whole, and the most frames one request decodes.
    static constexpr int64_t kMemoryLimit = 2097152;
    static constexpr int kMaxFramesPerRequest = 10;

private:
    // A new decoder from the start of the stream.
    void OpenDecoder();

    std::unique_ptr<std::istream> m_pInput;
    std::unique_ptr<hxVideoDecoder> m_pDecoder;
    int32_t m_iEndFrame = -1;
    // The whole file when it is small enough, or null when the decoder reads the input itself.
    std::unique_ptr<std::istream> m_pMemoryStream;
};

inline constexpr const char* kVideoNoInput = "No input data stream attached to video controller.";
