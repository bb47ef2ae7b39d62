#pragma once
// The JPEG 2000 codec library the image reader calls ("j2k-codec.dll" on Windows), here on OpenJPEG:
// opens a ".j2k" codestream or a ".jp2" file from a caller's stream, describes it and decodes it to
// 8-bit blue, green, red (and alpha) pixels. The reader finds these calls by their exported names in
// a module, so the module is a small table of entry points by name.
//
// Every call reports failure through its result (a null handle or a non-zero code) and leaves the code
// for J2K_getLastError; nothing here crashes on a bad file.
#include <cstdint>
#include <map>
#include <string>

namespace plat {

// The version J2K_getVersion reports: the call set below (1.2 and later).
constexpr int32_t kJ2kCodecVersion = 0x00120000;

// Images whose pixel count or side exceeds these are refused before anything is decoded.
constexpr int64_t kJ2kMaxPixels = int64_t{1} << 26;
constexpr int32_t kJ2kMaxSide = 32767;
// The main header is checked against these before the library allocates anything for the image: a
// few bytes of header can otherwise declare tiles or components that cost gigabytes to set up. Four
// components are all the codec turns into pixels (grey, grey and alpha, colour, colour and alpha).
constexpr int64_t kJ2kMaxTiles = 1024;
constexpr int32_t kJ2kMaxComponents = 4;

// Error codes of J2K_getLastError.
enum J2kError : int32_t {
    J2K_OK = 0,
    J2K_ERR_ARGUMENT = 1,      // null handle, buffer or output
    J2K_ERR_FORMAT = 2,        // neither a codestream nor a JP2 file
    J2K_ERR_HEADER = 3,        // the header does not read
    J2K_ERR_DECODE = 4,        // the image data does not decode (broken or cut short)
    J2K_ERR_TOO_LARGE = 5,     // beyond kJ2kMaxPixels, kJ2kMaxSide, kJ2kMaxTiles or kJ2kMaxComponents
    J2K_ERR_BUFFER = 6,        // the caller's buffer or row pitch is too small
    J2K_ERR_OPTIONS = 7,       // an option the codec does not take
    J2K_ERR_COMPONENTS = 8,    // components the codec cannot turn into pixels
    J2K_ERR_USED = 9,          // the handle was decoded already
};

// The caller's input: seek to an offset from the start (clamped by the caller) returning the new
// position, read up to count bytes returning the count read, and close.
struct J2kStream {
    int64_t (*seek)(void* user, int64_t offset) = nullptr;
    int32_t (*read)(void* buffer, int32_t count, void* user) = nullptr;
    void (*close)(void* user) = nullptr;
};

struct J2kImage;
using J2kHandle = J2kImage*;

int32_t J2K_getVersion();
// Reads the header through the stream; null when it is no JPEG 2000 image, the header is broken
// (J2K_ERR_HEADER) or it declares more than the limits above (J2K_ERR_TOO_LARGE).
J2kHandle J2K_OpenCustom(void* user, const J2kStream* stream);
// The same over a system file path.
J2kHandle J2K_OpenFile(const char* path);
// Releases the handle (and closes the caller's stream through its close call). Null is accepted.
void J2K_Close(J2kHandle handle);
// Full-resolution size and the number of components; 0 on success.
int32_t J2K_GetInfo(J2kHandle handle, int32_t* width, int32_t* height, int32_t* components);
// The size at a resolution level (0 full, each level halves, rounding up); 0 on success.
int32_t J2K_GetResolutionDimensions(J2kHandle handle, int32_t level, int32_t* width, int32_t* height);
// Decodes into *buffer (at least *size bytes, rows *pitch bytes apart, from the top). Options are
// "key=value" pairs separated by commas: "bpp" 4 (blue, green, red, alpha) or 3 (blue, green, red),
// "rl" the resolution level. Grey images give grey pixels; the alpha comes from a second (grey) or a
// fourth (colour) component, else 0xFF. *size and *pitch come back as used. 0 on success. A handle
// decodes once.
int32_t J2K_Decode(J2kHandle handle, uint8_t** buffer, int32_t* size, const char* options, int32_t* pitch);
// The code of the last failed call on this thread (J2K_OK when the last call succeeded).
int32_t J2K_getLastError();
// A short English text for a code.
const char* J2K_getErrorStr(int32_t code);

// The codec as a loaded library: its entry points by their exported (decorated) names, as the reader
// looks them up: "_J2K_getVersion@0", "_J2K_OpenCustom@8", "_J2K_OpenFile@4", "_J2K_Close@4",
// "_J2K_GetInfo@16", "_J2K_GetResolutionDimensions@16", "_J2K_Decode@20", "_J2K_getLastError@0",
// "_J2K_getErrorStr@4". Tests may change the table to stand for an older or incomplete library.
struct J2kCodecModule {
    std::map<std::string, void*> entries;
};

// Loads the codec (it is built in, so this only fails when memory does).
J2kCodecModule* J2kLoadCodecModule();
// An entry point by name; null when the module is null or lacks it.
void* J2kGetProcAddress(J2kCodecModule* module, const char* name);
void J2kFreeCodecModule(J2kCodecModule* module);

} // namespace plat
