// Memory image lifecycle and storage forms: 32-bit bits, palette form, the display-format copy and
// the run tables the blitters use.
#include "render/MemoryImage.h"
#include "render/MemoryImageInternal.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Vyrn {

namespace {

// Pixels classed for the run tables; a run of one class is stored as its remaining length, capped
// at 255, so a blitter can skip or copy it whole.
template <typename ClassOf>
void BuildRunTable(uint8_t* out, int32_t width, int32_t height, ClassOf classOf)
{
    // Each row is scanned from right to left, so an entry can be worked out from its right
    // neighbour. A row with classes 1 1 0 is stored as 2 1 1. Counting restarts for each row, so a
    // run does not cross into the next one.
    for (int32_t y = 0; y < height; ++y) {
        const size_t row = static_cast<size_t>(y) * static_cast<size_t>(width);
        int32_t remaining = 0;
        // No class used here is -1, so the last pixel of a row starts a new run of length 1.
        int32_t nextClass = -1;
        for (int32_t x = width - 1; x >= 0; --x) {
            const int32_t c = classOf(row + static_cast<size_t>(x));
            remaining = (c == nextClass) ? remaining + 1 : 1;
            nextClass = c;
            // A run of 300 pixels begins with 46 entries of 255. A blitter that jumps 255 pixels
            // lands on an entry of 45 and goes on from there.
            out[row + static_cast<size_t>(x)] = static_cast<uint8_t>(std::min(remaining, 255));
        }
    }
}

// Class 0 is fully clear, 1 fully opaque and 2 anything between. Neighbours with different partial
// alphas share class 2, so a run of that class still needs its pixels blended one by one.
int32_t AlphaClass(uint32_t argb)
{
    const uint32_t a = argb >> 24;
    return a == 0 ? 0 : (a == 255 ? 1 : 2);
}

// Whether any pixel is fully clear, and whether any is partly so. A picture usually shows both in its
// first rows: the look stops once both are found.
void FindAlphaKinds(const uint32_t* bits, size_t n, bool& hasTrans, bool& hasAlpha)
{
    hasTrans = false;
    hasAlpha = false;
    size_t i = 0;
#if defined(__SSE2__)
    // The flags are tested once per 1024 pixels rather than for every group of four, which keeps
    // the inner loop free of branches.
    constexpr size_t kStretch = 1024;
    const __m128i alphaBits = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i zero = _mm_setzero_si128();
    __m128i clear = zero;
    __m128i partial = zero;
    while (i + 4 <= n && !(hasTrans && hasAlpha)) {
        // The vector loop stops at the last multiple of four; the plain loop below takes the
        // remaining one to three pixels.
        const size_t end = std::min(n & ~size_t{3}, i + kStretch);
        for (; i < end; i += 4) {
            const __m128i a = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bits + i)), alphaBits);
            const __m128i none = _mm_cmpeq_epi32(a, zero);
            const __m128i full = _mm_cmpeq_epi32(a, alphaBits);
            clear = _mm_or_si128(clear, none);
            // A lane is partial when its alpha matches neither 0 nor 255. Alpha 0x80 gives none =
            // 0 and full = 0, so their union equals zero and the lane is set.
            partial = _mm_or_si128(partial, _mm_cmpeq_epi32(_mm_or_si128(none, full), zero));
        }
        // The two masks gather over all stretches so far, so assigning the flags anew does not
        // lose an earlier find.
        hasTrans = _mm_movemask_epi8(clear) != 0;
        hasAlpha = _mm_movemask_epi8(partial) != 0;
    }
#endif
    for (; i < n && !(hasTrans && hasAlpha); ++i) {
        const uint32_t a = bits[i] >> 24;
        hasTrans |= (a == 0);
        hasAlpha |= (a != 0 && a != 255);
    }
}

} // namespace

MemoryImage::MemoryImage() : MemoryImage(gImageApp) {}

// Registers the image with the application when there is one; the destructor undoes this. A null
// application is allowed and leaves the image without a display.
MemoryImage::MemoryImage(ImageAppServices* app) : m_app(app)
{
    if (m_app)
        m_app->AddMemoryImage(this);
}

// Copies the storage form as it stands, so a palette image stays a palette image. The texture
// pointer stays null because the renderer owns that data, and the additive copy is left to be
// rebuilt on demand.
MemoryImage::MemoryImage(const MemoryImage& other)
    : Image(other),
      m_bitsChangedCount(other.m_bitsChangedCount),
      m_d3DFlags(other.m_d3DFlags),
      m_hasTrans(other.m_hasTrans),
      m_hasAlpha(other.m_hasAlpha),
      m_isVolatile(other.m_isVolatile),
      m_purgeBits(other.m_purgeBits),
      m_wantPal(other.m_wantPal),
      m_bitsChanged(other.m_bitsChanged),
      m_app(other.m_app),
      m_nativeFromPalette(other.m_nativeFromPalette),
      m_nativeFormat(other.m_nativeFormat)
{
    const size_t n = GetPixelCount();
    if (!other.mBits && !other.m_colorTable) {
        // A purged image: fetch its pixels for the copy and purge it again, so it stays as it was.
        MemoryImage& source = const_cast<MemoryImage&>(other);
        // GetBits rebuilds the pixels from the display-format copy or the textures, and fills its
        // new buffer with clear pixels if there is neither. The cast is needed because this
        // changes the source for a moment.
        const uint32_t* bits = source.GetBits();
        mBits = plat::MakePixelArray<uint32_t>(n + 1, false);
        std::memcpy(mBits.get(), bits, (n + 1) * sizeof(uint32_t));
        source.mBits.reset();
    } else if (other.mBits) {
        mBits = plat::MakePixelArray<uint32_t>(n + 1, false);
        // The extra word carries the guard word along with the pixels.
        std::memcpy(mBits.get(), other.mBits.get(), (n + 1) * sizeof(uint32_t));
    }
    if (other.m_colorTable) {
        m_colorTable = std::make_unique<uint32_t[]>(256);
        std::memcpy(m_colorTable.get(), other.m_colorTable.get(), 256 * sizeof(uint32_t));
    }
    if (other.m_colorIndices) {
        m_colorIndices = std::make_unique<uint8_t[]>(n);
        std::memcpy(m_colorIndices.get(), other.m_colorIndices.get(), n);
    }
    if (other.m_nativeAlphaData) {
        // A display-format copy made from a palette holds one entry per table colour, not per
        // pixel, so its length depends on how it was built.
        const size_t count = other.m_nativeFromPalette ? 256 : n;
        m_nativeAlphaData = std::make_unique<uint32_t[]>(count);
        std::memcpy(m_nativeAlphaData.get(), other.m_nativeAlphaData.get(), count * sizeof(uint32_t));
    }
    if (other.m_rLAlphaData) {
        m_rLAlphaData = std::make_unique<uint8_t[]>(n);
        std::memcpy(m_rLAlphaData.get(), other.m_rLAlphaData.get(), n);
    }
    if (other.m_rLAdditiveData) {
        m_rLAdditiveData = std::make_unique<uint8_t[]>(n);
        std::memcpy(m_rLAdditiveData.get(), other.m_rLAdditiveData.get(), n);
    }
    if (m_app)
        m_app->AddMemoryImage(this);
}

MemoryImage::~MemoryImage()
{
    if (m_app)
        m_app->RemoveMemoryImage(this);
    // Without an application no renderer took the textures back.
    delete m_d3DData;
    m_d3DData = nullptr;
}

ImageDisplayServices* MemoryImage::GetDisplay() const
{
    return m_app ? m_app->GetImageDisplay() : nullptr;
}

// Allocates one word more than the pixel count and puts the guard word there. The size fields must
// be set before the call.
void MemoryImage::AllocBits(bool zeroed)
{
    const size_t n = GetPixelCount();
    mBits = plat::MakePixelArray<uint32_t>(n + 1, zeroed);
    mBits[n] = MEMORYIMAGE_GUARD_WORD;
}

// Drops any palette and sizes the pixel buffer (negative sizes as 0), keeping it when the size holds;
// a new buffer is cleared unless the caller writes every pixel (`overwritten`).
void MemoryImage::ResizeBits(int32_t width, int32_t height, bool overwritten)
{
    FreePalette();
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width != m_width || height != m_height || !mBits) {
        m_width = width;
        m_height = height;
        AllocBits(!overwritten);
    }
}

void MemoryImage::FreePalette()
{
    m_colorTable.reset();
    m_colorIndices.reset();
}

// Drops what can be rebuilt from the pixels or the palette. After a purge the display-format copy
// may be the last holder of the picture, so a caller that still needs it must call GetBits first.
void MemoryImage::FreeDerivedData()
{
    m_nativeAlphaData.reset();
    m_nativeFromPalette = false;
    m_rLAlphaData.reset();
    m_rLAdditiveData.reset();
    FreeAdditiveCopy();
}

void MemoryImage::FreeAdditiveCopy()
{
    m_additiveCopy.reset();
    m_additiveSeen = false;
}

// Works in three steps for unchanged pixels: the first call notes the change count and returns
// null, the second builds the copy, and later ones return it at once. Any BitsChanged starts this
// over, so a picture redrawn for every blit does not pay for a copy.
const uint32_t* MemoryImage::AdditiveCopyForBlit()
{
    if (m_additiveCopy && m_additiveSeenCount == m_bitsChangedCount)
        return m_additiveCopy.get();
    if (!m_additiveSeen || m_additiveSeenCount != m_bitsChangedCount) {
        m_additiveCopy.reset();
        m_additiveSeen = true;
        m_additiveSeenCount = m_bitsChangedCount;
        return nullptr;
    }
    Internal::SourcePixels pixels;
    Internal::ReadSourceRect(this, Rect(0, 0, m_width, m_height), pixels);
    const size_t n = GetPixelCount();
    m_additiveCopy = plat::MakePixelArray<uint32_t>(std::max<size_t>(n, 1), false);
    for (size_t i = 0; i < n; ++i) {
        const uint32_t p = pixels.origin[i], a = p >> 24;
        // Each channel is scaled by alpha and shifted down by 8: a channel of 200 at alpha 128
        // becomes 100. At alpha 255 a channel of 255 becomes 254, and the alpha byte of the result
        // stays 0.
        m_additiveCopy[i] = ((p >> 16 & 0xFF) * a >> 8) << 16 | ((p >> 8 & 0xFF) * a >> 8) << 8 | ((p & 0xFF) * a >> 8);
    }
    return m_additiveCopy.get();
}

// Returns the cached copy without looking at `display`, so a change of display format needs
// DeleteNativeData first. Otherwise it converts the palette or the pixels into the display's
// channel layout with colours premultiplied by alpha. Null means there is neither a copy nor a
// display.
uint32_t* MemoryImage::GetNativeAlphaData(ImageDisplayServices* display)
{
    if (m_nativeAlphaData)
        return m_nativeAlphaData.get();
    if (!display)
        return nullptr;
    // The alpha flags are settled while the source pixels are still held, since PurgeBits drops
    // them right after this call.
    CommitBits();

    NativeFormat format;
    const uint32_t masks[3] = {display->m_dwRedMask, display->m_dwGreenMask, display->m_dwBlueMask};
    const int32_t bits[3] = {display->m_iRedBits, display->m_iGreenBits, display->m_iBlueBits};
    const int32_t shifts[3] = {display->m_iRedShift, display->m_iGreenShift, display->m_iBlueShift};
    for (int i = 0; i < 3; ++i) {
        format.m_mask[i] = masks[i];
        // The clamps keep the shifts below valid: 8 minus the bit count cannot go negative, and no
        // channel is shifted by 32 or more.
        format.mBits[i] = std::clamp(bits[i], 0, 8);
        format.m_shift[i] = std::clamp(shifts[i], 0, 31);
    }
    auto convert = [&format](uint32_t p) {
        const uint32_t a = p >> 24;
        uint32_t out = p & 0xFF000000u;
        for (int i = 0; i < 3; ++i) {
            const uint32_t c = (p >> (16 - 8 * i)) & 0xFF;
            // Scaling by a + 1 keeps opaque colours exact: 200 * 256 >> 8 is 200, while alpha 127
            // gives 200 * 128 >> 8 = 100. Alpha 0 turns every channel into 0.
            const uint32_t premultiplied = (c * (a + 1)) >> 8;
            // Keeps the top bits of the channel and moves them into place. For a 5-bit channel at
            // shift 11, 200 becomes 25 and then 25 << 11.
            out |= ((premultiplied >> (8 - format.mBits[i])) << format.m_shift[i]) & format.m_mask[i];
        }
        return out;
    };

    // In palette form it is enough to convert the 256 table entries; readers then go through
    // m_colorIndices, which must live as long as this copy.
    if (m_colorTable && m_colorIndices) {
        m_nativeAlphaData = std::make_unique<uint32_t[]>(256);
        for (int i = 0; i < 256; ++i)
            m_nativeAlphaData[i] = convert(m_colorTable[i]);
        m_nativeFromPalette = true;
    } else {
        const uint32_t* src = GetBits();
        const size_t n = GetPixelCount();
        m_nativeAlphaData = std::make_unique<uint32_t[]>(std::max<size_t>(n, 1));
        for (size_t i = 0; i < n; ++i)
            m_nativeAlphaData[i] = convert(src[i]);
        m_nativeFromPalette = false;
    }
    // GetBits needs these masks and shifts to turn the copy back into 32-bit pixels later, perhaps
    // with no display at hand.
    m_nativeFormat = format;
    return m_nativeAlphaData.get();
}

// Builds the table from whichever form is already held. The display-format copy serves as well as
// the pixels because the conversion leaves the alpha byte unchanged, so a purged image need not be
// expanded.
uint8_t* MemoryImage::GetAlphaRunData()
{
    CommitBits();
    if (m_rLAlphaData)
        return m_rLAlphaData.get();
    const size_t n = GetPixelCount();
    m_rLAlphaData = std::make_unique<uint8_t[]>(std::max<size_t>(n, 1));
    if (m_colorTable && m_colorIndices) {
        const uint32_t* table = m_colorTable.get();
        const uint8_t* indices = m_colorIndices.get();
        BuildRunTable(m_rLAlphaData.get(), m_width, m_height, [&](size_t i) { return AlphaClass(table[indices[i]]); });
    } else if (m_nativeAlphaData && !m_nativeFromPalette) {
        const uint32_t* native = m_nativeAlphaData.get();
        BuildRunTable(m_rLAlphaData.get(), m_width, m_height, [&](size_t i) { return AlphaClass(native[i]); });
    } else {
        const uint32_t* bits = GetBits();
        BuildRunTable(m_rLAlphaData.get(), m_width, m_height, [&](size_t i) { return AlphaClass(bits[i]); });
    }
    return m_rLAlphaData.get();
}

// Sorts pixels into those that add nothing to the destination (class 0) and the rest (class 1).
// The test is made on the converted colour, so clear pixels, black ones and colours too dark for
// the display format all count as 0: a channel of 7 is 0 in 5 bits.
uint8_t* MemoryImage::GetAdditiveRunData(ImageDisplayServices* display)
{
    if (m_rLAdditiveData)
        return m_rLAdditiveData.get();
    const uint32_t* native = GetNativeAlphaData(display);
    if (!native)
        return nullptr;
    const uint32_t colorMask = display->m_dwRedMask | display->m_dwGreenMask | display->m_dwBlueMask;
    const size_t n = GetPixelCount();
    m_rLAdditiveData = std::make_unique<uint8_t[]>(std::max<size_t>(n, 1));
    if (m_nativeFromPalette) {
        const uint8_t* indices = m_colorIndices.get();
        BuildRunTable(m_rLAdditiveData.get(), m_width, m_height,
                      [&](size_t i) { return (native[indices[i]] & colorMask) == 0 ? 0 : 1; });
    } else {
        BuildRunTable(m_rLAdditiveData.get(), m_width, m_height,
                      [&](size_t i) { return (native[i] & colorMask) == 0 ? 0 : 1; });
    }
    return m_rLAdditiveData.get();
}

// Gives up the 32-bit pixels once another form holds the picture: the display-format copy on a
// software display, the textures on a 3D one. The wish is recorded first, so ApplyMemoryOptions
// can try again when a display or textures exist.
void MemoryImage::PurgeBits()
{
    m_purgeBits = true;
    ImageDisplayServices* display = GetDisplay();
    // With no display there is nothing else to keep the pixels in.
    if (!display)
        return;
    if (!display->m_bIs3D) {
        // Neither pixels nor indices are left, so the image is already purged.
        if (!mBits && !m_colorIndices)
            return;
        // The copy must exist before the pixels go. It is lossy: colours come back rounded by the
        // premultiplication and the channel width.
        GetNativeAlphaData(display);
        mBits.reset();
    } else if (m_d3DData) {
        mBits.reset();
    }
    // A display-format copy built from the palette still reads through the indices.
    if (m_d3DData && !m_nativeFromPalette)
        FreePalette();
}

void MemoryImage::DeleteSoftwareBuffers()
{
    // A purged image is expanded first, because the call below drops the display-format copy that
    // may be its last source.
    if (!mBits && !m_colorIndices)
        GetBits();
    FreeDerivedData();
}

void MemoryImage::Delete3DTextures()
{
    if (ImageDisplayServices* display = GetDisplay())
        display->ReleaseImageTextures(this);
}

void MemoryImage::DeleteExtraBuffers()
{
    // This order matters: if the textures are the last holder of the picture, GetBits reads them
    // back here before the next call releases them.
    DeleteSoftwareBuffers();
    Delete3DTextures();
}

void MemoryImage::ApplyMemoryOptions()
{
    // Palette first, so that a purge converts 256 table entries instead of every pixel. The other
    // way round, ConvertToPalette would call GetBits and undo the purge.
    if (m_wantPal)
        ConvertToPalette();
    if (m_purgeBits)
        PurgeBits();
}

// To be called after every write to the pixels or the palette. The raised count tells holders of
// older copies that theirs is stale; the alpha flags are left for CommitBits to find.
void MemoryImage::BitsChanged()
{
    ++m_bitsChangedCount;
    m_bitsChanged = true;
    FreeDerivedData();
}

// Finds the alpha flags anew when a change is pending. Flags set through ForceAlphaFlags stay as
// they are, since forced mode returns early.
void MemoryImage::CommitBits()
{
    if (!m_bitsChanged || m_forcedMode)
        return;
    m_hasAlpha = false;
    if (mBits) {
        bool hasTrans = false, hasAlpha = false;
        FindAlphaKinds(mBits.get(), GetPixelCount(), hasTrans, hasAlpha);
        m_hasTrans = hasTrans;
        m_hasAlpha = hasAlpha;
    } else if (m_colorTable) {
        bool hasTrans = false, hasAlpha = false;
        // The whole table is looked at, used or not. Entries that ConvertToPalette left at zero
        // count as clear, so an opaque picture with few colours can report transparency here.
        for (int i = 0; i < 256; ++i) {
            const uint32_t a = m_colorTable[i] >> 24;
            hasTrans |= (a == 0);
            hasAlpha |= (a != 0 && a != 255);
        }
        m_hasTrans = hasTrans;
        m_hasAlpha = hasAlpha;
    } else {
        // With no pixels and no palette, as after Create, the picture counts as fully clear, which
        // matches the zeroed buffer GetBits hands out.
        m_hasTrans = true;
    }
    m_bitsChanged = false;
}

void MemoryImage::DeleteNativeData()
{
    // When the display copy is the only one, the pixels are read back from it before it goes.
    if (!mBits && !m_colorIndices) {
        GetBits();
    }
    m_nativeAlphaData.reset();
    m_nativeFromPalette = false;
    // This table was built from the display's colour masks and goes with the copy. The alpha run
    // table depends on alpha alone and stays valid.
    m_rLAdditiveData.reset();
}

void MemoryImage::Clear()
{
    uint32_t* bits = GetBits();
    std::fill(bits, bits + GetPixelCount(), 0u);
    BitsChanged();
}

void MemoryImage::ClearRect(const Rect& rect)
{
    // The row writes below are unchecked, so this cut is what keeps them inside the buffer.
    const Rect r = Rect::Intersection(rect, Rect(0, 0, m_width, m_height));
    uint32_t* bits = GetBits();
    for (int32_t y = r.m_y; y < r.m_y + r.m_height; ++y) {
        uint32_t* row = bits + static_cast<size_t>(y) * static_cast<size_t>(m_width) + r.m_x;
        std::fill(row, row + r.m_width, 0u);
    }
    BitsChanged();
}

void MemoryImage::SetBits(const uint32_t* bits, int32_t width, int32_t height, bool commitBits)
{
    // Passing the image's own buffer or null changes nothing, not even the size. A pointer further
    // into that buffer is not caught, and ResizeBits may free the memory behind it.
    if (bits == mBits.get() || !bits)
        return;
    ResizeBits(width, height, true);
    // Counted after the resize, so negative sizes have already become 0.
    const size_t n = GetPixelCount();
    std::memcpy(mBits.get(), bits, n * sizeof(uint32_t));
    mBits[n] = MEMORYIMAGE_GUARD_WORD;
    BitsChanged();
    if (commitBits)
        CommitBits();
}

void MemoryImage::TakeBits(plat::PixelArray<uint32_t> bits, int32_t width, int32_t height, bool commitBits)
{
    if (!bits)
        return;
    FreePalette();
    m_width = std::max(width, 0);
    m_height = std::max(height, 0);
    mBits = std::move(bits);
    // The new size must be stored before this line, because it decides where the guard word goes.
    mBits[GetPixelCount()] = MEMORYIMAGE_GUARD_WORD;
    BitsChanged();
    if (commitBits)
        CommitBits();
}

void MemoryImage::SetBitsFromChannels(int32_t width, int32_t height, const uint8_t* luma, int32_t lumaPitch,
                                      const uint8_t* blueDiff, int32_t blueDiffPitch, const uint8_t* redDiff,
                                      int32_t redDiffPitch)
{
    // Shifts of 1 and 1 mean that one chroma sample covers a block of 2 by 2 pixels.
    SetBitsFromSubsampledChannels(width, height, luma, lumaPitch, blueDiff, blueDiffPitch, redDiff, redDiffPitch, 1, 1);
}

void MemoryImage::SetBitsFromSubsampledChannels(int32_t width, int32_t height, const uint8_t* luma, int32_t lumaPitch,
                                                const uint8_t* blueDiff, int32_t blueDiffPitch, const uint8_t* redDiff,
                                                int32_t redDiffPitch, int chromaShiftX, int chromaShiftY)
{
    // The buffer is not announced as overwritten because an odd width can leave the last column
    // untouched; a new buffer then shows clear pixels there.
    ResizeBits(width, height);
    width = m_width; // as clamped
    height = m_height;
    const int shiftX = chromaShiftX > 0 ? 1 : 0;
    const int shiftY = chromaShiftY > 0 ? 1 : 0;
    // Half-width chroma is read in whole pairs of columns.
    const int32_t columns = shiftX ? width & ~1 : width;
    // Values are in 1/256 steps, so 65280 is 255 * 256. Clamping before the shift also keeps
    // negative sums out of it.
    auto channel = [](int32_t value) { return static_cast<uint32_t>(std::clamp(value, 0, 65280) >> 8); };
    uint32_t* out = mBits.get();
    for (int32_t y = 0; y < height; ++y) {
        uint32_t* row = out + static_cast<size_t>(y) * static_cast<size_t>(width);
        const uint8_t* lumaRow = luma + static_cast<ptrdiff_t>(y) * lumaPitch;
        // With half-height chroma, rows 0 and 1 share chroma row 0. A height of 5 reads chroma row
        // 2 for its last row, so the chroma planes need the row count rounded up.
        const uint8_t* blueRow = blueDiff + static_cast<ptrdiff_t>(y >> shiftY) * blueDiffPitch;
        const uint8_t* redRow = redDiff + static_cast<ptrdiff_t>(y >> shiftY) * redDiffPitch;
        for (int32_t x = 0; x < columns; ++x) {
            const int32_t u = blueRow[x >> shiftX] - 128;
            const int32_t v = redRow[x >> shiftX] - 128;
            const int32_t base = 256 * lumaRow[x];
            // The factors are 256ths: 359 is about 1.402. Luma 100 with v = 20 gives 25600 + 7180
            // = 32780, which is 128 after the shift.
            const uint32_t r = channel(base + 359 * v);
            const uint32_t g = channel(base - 88 * u - 183 * v);
            const uint32_t b = channel(base + 453 * u);
            row[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
        }
    }
    mBits[GetPixelCount()] = MEMORYIMAGE_GUARD_WORD;
    BitsChanged();
}

// Sets the size without allocating pixels; the first GetBits makes a cleared buffer. Both alpha
// flags are set until CommitBits looks.
void MemoryImage::Create(int32_t width, int32_t height)
{
    mBits.reset();
    // A palette of the old size must not be expanded into the new one.
    FreePalette();
    m_width = std::max(width, 0);
    m_height = std::max(height, 0);
    m_hasTrans = true;
    m_hasAlpha = true;
    BitsChanged();
}

// Returns the 32-bit pixels, rebuilding them from the palette, the display-format copy or the
// textures, in that order. The caller may write to them but must then call BitsChanged.
uint32_t* MemoryImage::GetBits()
{
    if (mBits)
        return mBits.get();
    AllocBits();
    uint32_t* bits = mBits.get();
    const size_t n = GetPixelCount();
    if (m_colorTable && m_colorIndices) {
        for (size_t i = 0; i < n; ++i)
            bits[i] = m_colorTable[m_colorIndices[i]];
        FreePalette();
        // A display copy built from the palette is useless without the indices just freed, so it
        // goes too.
        m_nativeAlphaData.reset();
        m_nativeFromPalette = false;
    } else if (m_nativeAlphaData && !m_nativeFromPalette) {
        const NativeFormat& f = m_nativeFormat;
        const uint32_t* native = m_nativeAlphaData.get();
        for (size_t i = 0; i < n; ++i) {
            const uint32_t p = native[i];
            const uint32_t a = p >> 24;
            uint32_t out = p & 0xFF000000u;
            for (int c = 0; c < 3; ++c) {
                // Undoes the premultiplication: a stored 100 at alpha 127 gives 100 * 256 / 128 =
                // 200. The 64-bit value leaves room for channels in the top bits, and the second
                // mask drops fractions that fall below the channel.
                const uint64_t value = ((static_cast<uint64_t>(p & f.m_mask[c]) << 8) / (a + 1)) & f.m_mask[c];
                // The low bits lost to a narrow channel come back as 0, so 255 stored in 5 bits
                // returns as 248.
                const uint32_t top = static_cast<uint32_t>(value >> f.m_shift[c]) << (8 - f.mBits[c]);
                out |= (top & 0xFF) << (16 - 8 * c);
            }
            bits[i] = out;
        }
    } else if (m_d3DData) {
        ImageDisplayServices* display = GetDisplay();
        // If the textures cannot be read back, the picture becomes fully clear rather than keeping
        // whatever a failed read left.
        if (!display || !display->ReadBackImage(this))
            std::fill(bits, bits + n, 0u);
    }
    return bits;
}

void MemoryImage::ForceAlphaFlags(bool hasTrans, bool hasAlpha)
{
    m_hasTrans = hasTrans;
    m_hasAlpha = hasAlpha;
    m_forcedMode = true;
}

void MemoryImage::SetVolatile(bool isVolatile)
{
    m_isVolatile = isVolatile;
}

// Succeeds only with at most 256 distinct ARGB values. On success the 32-bit pixels are released
// and m_wantPal is set, so ApplyMemoryOptions converts again after an expansion. On failure the
// pixels stay and the wish is dropped, which avoids repeated attempts.
bool MemoryImage::ConvertToPalette()
{
    // Done before the conversion so that the flags come from real pixels and not from unused table
    // entries.
    CommitBits();
    if (m_colorTable)
        return true;
    const uint32_t* bits = GetBits();
    if (!bits)
        return false;
    const size_t n = GetPixelCount();
    m_colorIndices = std::make_unique<uint8_t[]>(std::max<size_t>(n, 1));
    m_colorTable = std::make_unique<uint32_t[]>(256);
    if (BuildExactPalette(bits, m_width, m_height, m_colorTable.get(), m_colorIndices.get())) {
        mBits.reset();
        m_nativeAlphaData.reset();
        m_nativeFromPalette = false;
        m_wantPal = true;
        return true;
    }
    FreePalette();
    m_wantPal = false;
    return false;
}

// The format without alpha is chosen only for an image forced to be opaque. Flags found by a scan
// are not enough, since a later write can bring alpha in.
int32_t MemoryImage::GetRasterFormat() const
{
    return (m_forcedMode && !m_hasTrans && !m_hasAlpha) ? 0x888 : 0x8888;
}

// Gives each new colour the next index in order of first appearance, so pixels A B A become 0 1 0.
// Whole ARGB values are compared: the same colour with two alphas takes two entries. On failure
// both outputs are left partly filled and must be discarded.
bool BuildExactPalette(const uint32_t* bits, int32_t width, int32_t height, uint32_t* colorTable,
                       uint8_t* colorIndices)
{
    const size_t n = static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0));
    // An empty picture succeeds without touching the outputs, and bits[0] must not be read for it.
    if (n == 0)
        return true;
    // Colours found so far, sorted, each with its table index.
    std::vector<std::pair<uint32_t, uint8_t>> sorted;
    sorted.reserve(256);
    colorTable[0] = bits[0];
    colorIndices[0] = 0;
    sorted.emplace_back(bits[0], 0);
    for (size_t i = 1; i < n; ++i) {
        const uint32_t color = bits[i];
        auto it = std::lower_bound(sorted.begin(), sorted.end(), color,
                                   [](const std::pair<uint32_t, uint8_t>& e, uint32_t c) { return e.first < c; });
        if (it != sorted.end() && it->first == color) {
            colorIndices[i] = it->second;
            continue;
        }
        // This pixel would be the 257th colour, which a one-byte index cannot name.
        if (sorted.size() >= 256)
            return false;
        const uint8_t index = static_cast<uint8_t>(sorted.size());
        // The insertion moves later entries, but each carries its own table index, so indices
        // already written stay right.
        sorted.insert(it, {color, index});
        colorTable[index] = color;
        colorIndices[i] = index;
    }
    return true;
}

} // namespace Vyrn
