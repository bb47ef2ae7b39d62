/*
 * Turns requests for arbitrary frames into forward decoding. The constructor chooses what the
 * decoder reads, a memory copy or the input itself, and RenderFrame compares the request with the
 * decoder's frame number to decide between going on and reopening. The end frame, once found,
 * outlives a reopening and turns down later requests beyond it.
 */
#include "layout/hxVideoController.h"

#include <sstream>
#include <stdexcept>
#include <string>

#include "core/VyrnUtil.h"

hxVideoController::hxVideoController(std::istream* input) : m_pInput(input)
{
    if (!m_pInput)
        throw std::runtime_error(kVideoNoInput);
    m_pInput->clear();
    m_pInput->seekg(0, std::ios::end);
    const std::streamoff size = m_pInput->tellg();
    m_pInput->clear();
    m_pInput->seekg(0, std::ios::beg);
    // tellg gives -1 when the stream cannot tell its position; such an input is left to the
    // decoder directly.
    if (size >= 0 && size <= kMemoryLimit) {
        std::string bytes(static_cast<size_t>(size), '\0');
        m_pInput->read(bytes.data(), size);
        bytes.resize(static_cast<size_t>(m_pInput->gcount()));
        m_pMemoryStream = std::make_unique<std::istringstream>(std::move(bytes));
        m_pInput->clear();
        m_pInput->seekg(0, std::ios::beg);
    }
    OpenDecoder();
}

hxVideoController::~hxVideoController() = default;

void hxVideoController::OpenDecoder()
{
    // The old decoder goes before the rewind, since it reads from the same stream.
    m_pDecoder.reset();
    std::istream* source = m_pMemoryStream ? m_pMemoryStream.get() : m_pInput.get();
    source->clear();
    source->seekg(0, std::ios::beg);
    m_pDecoder = std::make_unique<hxVideoDecoder>(source);
}

hxVideoDecoder* hxVideoController::GetDecoder() { return m_pDecoder.get(); }

int hxVideoController::GetEndFrame() { return m_iEndFrame; }

bool hxVideoController::RenderFrame(int frame, Vyrn::Image* image)
{
    // A stream has no frame before its first.
    if (frame < 0)
        return false;
    if (m_iEndFrame != -1 && frame > m_iEndFrame)
        return false;
    // The stream only runs forward: an earlier frame (or the same one again) starts it anew.
    if (m_pDecoder->GetFrameNumber() >= frame)
        OpenDecoder();
    // A fresh decoder stands at -1, so frame 0 takes one decoding. From frame 4, a request for 25
    // needs 21: it stops at 14, then at 24, and the third call succeeds.
    int count = frame - m_pDecoder->GetFrameNumber();
    bool result = true;
    if (count > kMaxFramesPerRequest) {
        count = kMaxFramesPerRequest;
        result = false;
    }
    DebugPrint("%d frames\n", count);
    const int got = m_pDecoder->DecodeFrames(static_cast<unsigned int>(count), image);
    if (got < count) {
        // The first frame the stream does not have, wherever the request aimed.
        m_iEndFrame = m_pDecoder->GetFrameNumber() + 1;
        result = false;
    }
    return result;
}
