#pragma once
// Ogg Theora video, frame by frame: the decoder reads an Ogg stream, finds its Theora stream, decodes
// the three headers and then frames, and writes the last decoded frame into an image. It stands on
// libogg's page layer and libtheora's legacy decoding calls.
//
// Construction throws std::runtime_error with one of the texts below when the stream is not a video
// it can play; the picture size is checked against the image limits before anything of its size is
// allocated. Every pixel format Theora has is played: chroma at half resolution both ways (4:2:0),
// half width (4:2:2) or full (4:4:4).
#include <cstdint>
#include <istream>

#include <theora/theora.h>

namespace Vyrn {
class Image;
}

// The texts construction throws with.
inline constexpr const char* kVideoNoTheora = "No Theora stream found in Ogg file";
inline constexpr const char* kVideoBadHeaders = "Error parsing Theora stream headers; corrupt stream?";
inline constexpr const char* kVideoHeadersCut = "End of file reached while searching for Theora headers.";
inline constexpr const char* kVideoOddSize = "The decoder doesn't support odd picture size or offset.";
inline constexpr const char* kVideoTooLarge = "The video picture is larger than an image may be.";
inline constexpr const char* kVideoNoDecoder = "The Theora decoder could not be started.";

class hxVideoDecoder {
public:
    // Reads up to the first frame's data from the input (not owned; it must outlive the decoder).
    explicit hxVideoDecoder(std::istream* input);
    hxVideoDecoder(const hxVideoDecoder&) = delete;
    hxVideoDecoder& operator=(const hxVideoDecoder&) = delete;
    virtual ~hxVideoDecoder();

    // Frames per second (numerator over denominator); 0 for a stream that gives a denominator of 0.
    virtual double GetFrameRate();
    // The picture's size (what the legacy calls name the frame size) and its offsets within the coded
    // frame, whose sides are multiples of 16.
    virtual int GetWidth();
    virtual int GetHeight();
    // Decodes up to count frames and writes the last one into the image (a memory image; other
    // kinds are left as they are). Returns how many were decoded: fewer than count at the stream's end.
    virtual int DecodeFrames(unsigned int count, Vyrn::Image* image);
    // The number of the frame last decoded; -1 before the first.
    virtual int GetFrameNumber();
    virtual int GetOffsetX();
    virtual int GetOffsetY();

    // Bytes read from the input at a time.
    static constexpr int kReadChunk = 65536;

private:
    // Hands the next chunk of the input to the page layer; the number of bytes read (0 at the end).
    int ReadChunk();
    // Takes every complete page the page layer holds into the Theora stream.
    void QueuePages();
    void Release();

    ogg_sync_state* m_pSync = nullptr;
    ogg_stream_state* m_pStream = nullptr;
    theora_info* m_pInfo = nullptr;
    theora_comment* m_pComment = nullptr;
    theora_state* m_pState = nullptr;
    std::istream* m_pInput = nullptr;
    bool m_bTheoraFound = false;
    int32_t m_iFrameNumber = -1;
    // How many columns and rows one chroma sample covers, as powers of two (the pixel format).
    int m_iChromaShiftX = 1;
    int m_iChromaShiftY = 1;
};
