/*
 * Feeds an Ogg stream through libogg into libtheora's decoder. Data takes one path: ReadChunk
 * fills the sync layer, pages go from there into the Theora stream, and packets taken from that
 * stream are headers during construction and frames in DecodeFrames. The constructor leaves the
 * object ready at frame -1 or throws after releasing what it had made. DecodeFrames can only move
 * forward, so going back takes a new decoder on a rewound input.
 */
#include "layout/hxVideoDecoder.h"

#include <cstddef>
#include <stdexcept>

#include "files/ImageLib.h"
#include "render/MemoryImage.h"

hxVideoDecoder::hxVideoDecoder(std::istream* input) : m_pInput(input)
{
    // The destructor does not run for an object whose constructor throws, so the catch below has
    // to release the records itself.
    try {
        m_pSync = new ogg_sync_state;
        ogg_sync_init(m_pSync);
        m_pInfo = new theora_info;
        theora_info_init(m_pInfo);
        m_pComment = new theora_comment;
        theora_comment_init(m_pComment);

        // The beginning-of-stream pages come first, one per logical stream: keep the Theora one.
        int headers = 0;
        ogg_page page;
        bool inBosPages = true;
        while (inBosPages) {
            if (ReadChunk() == 0)
                throw std::runtime_error(m_bTheoraFound ? kVideoHeadersCut : kVideoNoTheora);
            while (ogg_sync_pageout(m_pSync, &page) > 0) {
                // The first page without the beginning flag ends the search. It has already left
                // the sync layer, so it must be handed on here or its header data would be lost;
                // libogg refuses it if its serial number belongs to another stream.
                if (!ogg_page_bos(&page)) {
                    if (!m_bTheoraFound)
                        throw std::runtime_error(kVideoNoTheora);
                    ogg_stream_pagein(m_pStream, &page);
                    inBosPages = false;
                    break;
                }
                // Each beginning page gets a trial stream of its own, because only its first
                // packet tells whether it is Theora.
                ogg_stream_state candidate;
                ogg_stream_init(&candidate, ogg_page_serialno(&page));
                ogg_stream_pagein(&candidate, &page);
                ogg_packet packet;
                if (!m_bTheoraFound && ogg_stream_packetout(&candidate, &packet) == 1 &&
                    theora_decode_header(m_pInfo, m_pComment, &packet) >= 0) {
                    // The heap copy takes over the trial stream's buffers, so only the other
                    // branch clears the candidate; clearing it here too would free them twice.
                    m_pStream = new ogg_stream_state(candidate);
                    m_bTheoraFound = true;
                    headers = 1;
                } else {
                    ogg_stream_clear(&candidate);
                }
            }
        }

        // The comment and code-book headers, reading on as long as they are not all in.
        while (headers < 3) {
            ogg_packet packet;
            int got = 0;
            // 0 means the packet needs more pages, a negative result a gap. A gap is fatal here,
            // since decoding cannot start without all three headers.
            while (headers < 3 && (got = ogg_stream_packetout(m_pStream, &packet)) != 0) {
                if (got < 0 || theora_decode_header(m_pInfo, m_pComment, &packet) < 0)
                    throw std::runtime_error(kVideoBadHeaders);
                ++headers;
            }
            // Leaves before asking for more data: a short stream may have none left and would be
            // reported as cut.
            if (headers == 3)
                break;
            if (ogg_sync_pageout(m_pSync, &page) > 0)
                ogg_stream_pagein(m_pStream, &page);
            else if (ReadChunk() == 0)
                throw std::runtime_error(kVideoHeadersCut);
        }

        // The headers name any size; the decoder's buffers (the coded size) and the picture are made
        // from it. The picture lies within the coded frame.
        if (!ImageLib::ImageSizeAllowed(m_pInfo->width, m_pInfo->height))
            throw std::runtime_error(kVideoTooLarge);
        // The sums are 64-bit because 32-bit ones could wrap: offset 8 plus width 4294967290 would
        // come out as 2 and pass.
        if (uint64_t{m_pInfo->offset_x} + m_pInfo->frame_width > m_pInfo->width ||
            uint64_t{m_pInfo->offset_y} + m_pInfo->frame_height > m_pInfo->height)
            throw std::runtime_error(kVideoBadHeaders);
        // The lowest bit of the combined value is set as soon as one of the four is odd.
        if ((m_pInfo->frame_width | m_pInfo->frame_height | m_pInfo->offset_x | m_pInfo->offset_y) & 1)
            throw std::runtime_error(kVideoOddSize);
        switch (m_pInfo->pixelformat) {
        case OC_PF_420: m_iChromaShiftX = m_iChromaShiftY = 1; break;
        case OC_PF_422: m_iChromaShiftX = 1; m_iChromaShiftY = 0; break;
        case OC_PF_444: m_iChromaShiftX = m_iChromaShiftY = 0; break;
        default: throw std::runtime_error(kVideoBadHeaders); // the reserved value (the library refuses it first)
        }
        m_pState = new theora_state{};
        // A state that failed to start is deleted here and set to null, so that Release does not
        // call theora_clear on it.
        if (theora_decode_init(m_pState, m_pInfo) != 0) {
            delete m_pState;
            m_pState = nullptr;
            throw std::runtime_error(kVideoNoDecoder);
        }
        // Pages read along with the headers must be queued now. DecodeFrames stops when ReadChunk
        // gives 0, so a file that fitted into the first chunk would otherwise show no frames.
        QueuePages();
    } catch (...) {
        Release();
        throw;
    }
}

hxVideoDecoder::~hxVideoDecoder() { Release(); }

namespace {

// Clears one of the codec's records with its own clear call and frees it.
template <typename Record, typename Clear>
void ClearAndDelete(Record*& record, Clear clear)
{
    if (!record)
        return;
    clear(record);
    delete record;
    record = nullptr;
}

} // namespace

// Works from any stage of construction, as records not yet made are null. The decoding state goes
// before the info it was started from.
void hxVideoDecoder::Release()
{
    ClearAndDelete(m_pState, theora_clear);
    ClearAndDelete(m_pComment, theora_comment_clear);
    ClearAndDelete(m_pInfo, theora_info_clear);
    ClearAndDelete(m_pStream, ogg_stream_clear);
    ClearAndDelete(m_pSync, ogg_sync_clear);
}

int hxVideoDecoder::ReadChunk()
{
    // A null input acts like an empty one, so construction ends with kVideoNoTheora.
    if (!m_pInput)
        return 0;
    char* buffer = ogg_sync_buffer(m_pSync, kReadChunk);
    if (!buffer)
        return 0;
    m_pInput->read(buffer, kReadChunk);
    const auto got = static_cast<int>(m_pInput->gcount());
    ogg_sync_wrote(m_pSync, got);
    return got;
}

void hxVideoDecoder::QueuePages()
{
    ogg_page page;
    while (ogg_sync_pageout(m_pSync, &page) > 0)
        ogg_stream_pagein(m_pStream, &page);
}

double hxVideoDecoder::GetFrameRate()
{
    if (m_pInfo->fps_denominator == 0)
        return 0.0;
    // 30000 over 1001, for example, gives about 29.97.
    return static_cast<double>(static_cast<unsigned>(m_pInfo->fps_numerator)) /
           static_cast<double>(static_cast<unsigned>(m_pInfo->fps_denominator));
}

int hxVideoDecoder::GetWidth() { return static_cast<int>(m_pInfo->frame_width); }

int hxVideoDecoder::GetHeight() { return static_cast<int>(m_pInfo->frame_height); }

int hxVideoDecoder::GetOffsetX() { return static_cast<int>(m_pInfo->offset_x); }

int hxVideoDecoder::GetOffsetY() { return static_cast<int>(m_pInfo->offset_y); }

int hxVideoDecoder::GetFrameNumber() { return m_iFrameNumber; }

int hxVideoDecoder::DecodeFrames(unsigned int count, Vyrn::Image* image)
{
    if (count == 0)
        return 0;
    unsigned int decoded = 0;
    while (decoded < count) {
        ogg_packet packet;
        const int got = ogg_stream_packetout(m_pStream, &packet);
        if (got > 0) {
            // A packet that does not decode still takes its frame's place; the picture keeps the last
            // good frame.
            theora_decode_packetin(m_pState, &packet);
            ++decoded;
        } else if (got == 0) {
            if (ReadChunk() == 0)
                break;
            QueuePages();
        }
        // got < 0: a gap in the stream, already skipped.
    }
    // Only the last frame is converted into the image: ten frames cost ten decodings but one
    // conversion.
    if (decoded > 0) {
        yuv_buffer yuv;
        // Null for a null image or another kind; the frames still count as decoded.
        auto* target = dynamic_cast<Vyrn::MemoryImage*>(image);
        // The buffer holds the coded frame; the picture starts at its offsets (even, so that they fall
        // on whole chroma samples).
        const int x = GetOffsetX();
        const int y = GetOffsetY();
        const int right = x + GetWidth();
        const int bottom = y + GetHeight();
        // The buffer must reach the picture's far edges in both luma and chroma: with 4:2:0, a
        // right edge of 320 needs 160 chroma columns.
        if (target && theora_decode_YUVout(m_pState, &yuv) == 0 && yuv.y_width >= right && yuv.y_height >= bottom &&
            yuv.uv_width >= right >> m_iChromaShiftX && yuv.uv_height >= bottom >> m_iChromaShiftY) {
            // With offsets 8 and 16 and a luma stride of 352, luma starts at 16 * 352 + 8 = 5640;
            // in 4:2:0 with a chroma stride of 176, chroma starts at 8 * 176 + 4 = 1412.
            const ptrdiff_t lumaStart = static_cast<ptrdiff_t>(y) * yuv.y_stride + x;
            const ptrdiff_t chromaStart =
                static_cast<ptrdiff_t>(y >> m_iChromaShiftY) * yuv.uv_stride + (x >> m_iChromaShiftX);
            target->SetBitsFromSubsampledChannels(GetWidth(), GetHeight(), yuv.y + lumaStart, yuv.y_stride,
                                                  yuv.u + chromaStart, yuv.uv_stride, yuv.v + chromaStart,
                                                  yuv.uv_stride, m_iChromaShiftX, m_iChromaShiftY);
        }
    }
    m_iFrameNumber += static_cast<int>(decoded);
    return static_cast<int>(decoded);
}
