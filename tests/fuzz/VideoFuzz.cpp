// Feeds arbitrary bytes to the video reader as an Ogg stream and asks it for a few frames, forward and
// back. It may refuse the stream; it must never read outside it, crash, or make a picture larger than
// the image limits.
#include "files/ImageLib.h"
#include "layout/hxVideoController.h"
#include "render/MemoryImage.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        hxVideoController video(new std::istringstream(std::string(reinterpret_cast<const char*>(data), size)));
        Vyrn::MemoryImage image(nullptr);
        for (int frame : {0, 1, 14, 2})
            video.RenderFrame(frame, &image);
        // No picture at all (nothing decoded), or one within the limits.
        const bool empty = image.GetWidth() == 0 && image.GetHeight() == 0;
        if (!empty && !ImageLib::ImageSizeAllowed(image.GetWidth(), image.GetHeight()))
            __builtin_trap();
    } catch (const std::runtime_error&) {
        // A stream it cannot play.
    }
    return 0;
}
