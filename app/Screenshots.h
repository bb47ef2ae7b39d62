#pragma once
// What the developers' image dump shows of one image: the memory each of its forms takes.
#include <cstdint>
#include <string>

namespace Vyrn {

class MemoryImage;

struct ImageDumpFigures {
    int64_t bits = 0;
    int64_t palette = 0;
    int64_t surface = 0;
    int64_t texture = 0;
    int64_t nativeAlpha = 0;
    int64_t runLengthAlpha = 0;
    int64_t runLengthAdditive = 0;
    int64_t Total() const { return bits + palette + surface + texture + nativeAlpha + runLengthAlpha + runLengthAdditive; }
};

ImageDumpFigures ComputeImageDumpFigures(MemoryImage* image);

// The name of a texture format code; empty for an unknown one.
std::string PixelFormatName(int32_t format);

// The number of a screenshot file name "image<number>.png" (as scanf reads it); false for other names.
bool ScreenshotNumber(const std::string& fileName, int& number);

} // namespace Vyrn
