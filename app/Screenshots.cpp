// Developer tools: a screenshot of the draw surface as a numbered PNG file, and the image dump, a page
// listing every image the game holds by the memory it takes, each with its picture and a thumbnail.
#include "app/Screenshots.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

#include "app/VyrnAppBase.h"
#include "core/VyrnUtil.h"
#include "files/ImageLib.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/Thread.h"
#include "render/DDImage.h"
#include "render/DDInterface.h"
#include "render/D3DTexture.h"
#include "render/MemoryImage.h"

namespace Vyrn {

namespace {

// FormatThousands takes an int, so a larger sum is shown as 2,147,483,647 at most instead of
// wrapping round.
std::string Thousands(int64_t n)
{
    return FormatThousands(static_cast<int>(std::clamp<int64_t>(n, INT32_MIN, INT32_MAX)));
}

// A cell of the page: the content, or a blank when there is nothing to show.
std::string Cell(bool shown, const std::string& content) { return "<TD>" + (shown ? content : "&nbsp;") + "</TD>\r\n"; }

// A copy of 32-bit pixels for the image writers.
std::unique_ptr<ImageLib::Image> WriterImage(const uint32_t* bits, int32_t width, int32_t height)
{
    // The caller's buffer must hold width * height pixels in rows without gaps, since they are
    // copied as one block.
    auto image = std::make_unique<ImageLib::Image>(width, height);
    std::memcpy(image->mBits.get(), bits, static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    return image;
}

int32_t TextureFormatOf(const MemoryImage* image)
{
    // A dynamic_cast of a null pointer gives null, so an image without texture data comes out as
    // PixelFormat_None.
    const auto* textures = dynamic_cast<const ImageTextures*>(image->m_d3DData);
    return textures ? textures->m_format : PixelFormat_None;
}

} // namespace

// Works the sizes out from the dimensions and from which forms exist; only the texture size is a
// stored figure. An image of 100 x 50 has p = 5000: its bits count 20000 and its palette form
// 6024.
ImageDumpFigures ComputeImageDumpFigures(MemoryImage* image)
{
    ImageDumpFigures f;
    const int64_t p = static_cast<int64_t>(image->m_width) * image->m_height;
    if (image->mBits)
        f.bits = 4 * p;
    // One index byte a pixel plus 256 colours of 4 bytes.
    if (image->m_colorTable)
        f.palette = p + 1024;
    if (auto* dd = dynamic_cast<DDImage*>(image); dd && dd->m_pSurface)
        f.surface = 4 * p;
    if (const auto* textures = dynamic_cast<const ImageTextures*>(image->m_d3DData))
        f.texture = textures->m_memorySize;
    // With a colour table only the table's 256 entries are converted, not the pixels.
    if (image->m_nativeAlphaData)
        f.nativeAlpha = image->m_colorTable ? 1024 : 4 * p;
    if (image->m_rLAlphaData)
        f.runLengthAlpha = p;
    if (image->m_rLAdditiveData)
        f.runLengthAdditive = p;
    return f;
}

std::string PixelFormatName(int32_t format)
{
    switch (format) {
    case PixelFormat_A8R8G8B8: return "A8R8G8B8";
    case PixelFormat_A4R4G4B4: return "A4R4G4B4";
    case PixelFormat_R5G6B5: return "R5G6B5";
    case PixelFormat_Palette8: return "Palette8";
    default: return "";
    }
}

// "image12.png" gives 12, "image 7x" gives 7 and "image-3" gives -3, while "image.png" is refused.
// On false the number is left as it was.
bool ScreenshotNumber(const std::string& fileName, int& number)
{
    // "image%d.png": the prefix, then a decimal number; what follows it does not matter.
    static const char kPrefix[] = "image";
    const size_t n = sizeof(kPrefix) - 1;
    if (fileName.compare(0, n, kPrefix) != 0)
        return false;
    size_t i = n;
    // The character functions are undefined for negative values, so each char is made unsigned
    // first.
    while (i < fileName.size() && std::isspace(static_cast<unsigned char>(fileName[i])))
        ++i;
    bool negative = false;
    if (i < fileName.size() && (fileName[i] == '-' || fileName[i] == '+'))
        negative = fileName[i++] == '-';
    if (i >= fileName.size() || !std::isdigit(static_cast<unsigned char>(fileName[i])))
        return false;
    int64_t value = 0;
    // Stops growing at INT32_MAX, so a very long row of digits neither overflows nor wraps to a
    // small number.
    for (; i < fileName.size() && std::isdigit(static_cast<unsigned char>(fileName[i])); ++i)
        value = std::min<int64_t>(value * 10 + (fileName[i] - '0'), INT32_MAX);
    number = static_cast<int>(negative ? -value : value);
    return true;
}

// Numbers the new file one above the highest found, so gaps are not filled: with image1.png and
// image5.png present the next is image6.png.
void VyrnAppBase::TakeScreenshot()
{
    if (!m_pDDInterface || !m_pDDInterface->m_pDrawSurface)
        return;
    std::string folder = GetAppDataFolder() + "_screenshots";
    MakeDirectoryPath(folder);
    folder += "/";
    int last = 0;
    for (const plat::FindData& found : plat::ListFiles(plat::ToSystemPath(folder + "*.png"))) {
        int number = 0;
        // Since last starts at 0, zero and negative numbers never count, and an empty folder
        // starts with image1.png.
        if (ScreenshotNumber(found.name, number) && number > last)
            last = number;
    }
    const std::string path = folder + "image" + FormatString("%d.png", last + 1);

    // While the display does not know its draw surface, the copy is not the 3D draw surface and
    // can be locked.
    plat::DirectDrawSurface* surface = m_pDDInterface->m_pDrawSurface;
    // There must be no return between here and the line that puts the pointer back, or the display
    // would be left without its draw surface.
    m_pDDInterface->m_pDrawSurface = nullptr;
    DDImage shot(m_pDDInterface);
    shot.SetSurface(surface);
    shot.GetBits();
    // The surface was only lent to the copy, which gives it up before it is destroyed.
    shot.ReleaseSurface();
    m_pDDInterface->m_pDrawSurface = surface;
    // Tested after the display has its surface back, so a failed copy just writes no file.
    if (!shot.mBits)
        return;
    auto image = WriterImage(shot.mBits.get(), shot.m_width, shot.m_height);
    ImageLib::WritePngImage(plat::ToSystemPath(path), image.get());
    ResetFrameTimer();
}

// Works in two passes: the first measures and sorts the images, the second writes a table row and
// two picture files for each. The page is put together in memory and written last, after the
// pictures it links to.
void VyrnAppBase::DumpImages()
{
    const std::string dir = GetAppDataFolder() + "_dump";
    DeleteDirectoryTree(dir);
    // A folder just deleted may still be going away: make it until it is there.
    while (plat::CreateDirectory(plat::ToSystemPath(dir)))
        plat::Sleep(100);

    std::string page = "<HTML><BODY BGCOLOR=EEEEFF><CENTER><FONT SIZE=+2><B>";
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char when[64] = {};
    std::strftime(when, sizeof(when), "%a %b %e %H:%M:%S %Y", &local);
    page += std::string(when) + "\r\n";
    page += "</B></FONT><BR>\r\n";

    struct Row {
        MemoryImage* image;
        ImageDumpFigures figures;
    };
    std::vector<Row> rows;
    int64_t sum = 0;
    // Pointers and figures are gathered before any copy is made. The second pass creates
    // MemoryImage objects, so walking the set itself there would mean walking it while it changes.
    for (MemoryImage* image : m_setMemoryImages) {
        rows.push_back({image, ComputeImageDumpFigures(image)});
        sum += rows.back().figures.Total();
    }
    // Largest first; images of equal size keep the order of the set.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row& a, const Row& b) { return a.figures.Total() > b.figures.Total(); });

    page += "Total Image Allocation: " + Thousands(sum) + " bytes<BR>";
    page += "<TABLE BORDER=1 CELLSPACING=0 CELLPADDING=4>";
    ImageDumpFigures sums;
    for (size_t r = 0; r < rows.size(); ++r) {
        MemoryImage* image = rows[r].image;
        const ImageDumpFigures& f = rows[r].figures;
        sums.bits += f.bits;
        sums.palette += f.palette;
        sums.surface += f.surface;
        sums.texture += f.texture;
        sums.nativeAlpha += f.nativeAlpha;
        sums.runLengthAlpha += f.runLengthAlpha;
        sums.runLengthAdditive += f.runLengthAdditive;
        // The number is the row's place in the sorted list, so img0000.png is the image that takes
        // the most memory.
        const std::string imageName = FormatString("img%04d.png", static_cast<int>(r));
        const std::string thumbName = FormatString("thumb%04d.jpg", static_cast<int>(r));
        const int32_t w = image->m_width;
        const int32_t h = image->m_height;

        page += "<TR>\r\n";
        page += "<TD><A HREF=" + imageName + "><IMG SRC=" + thumbName + " WIDTH=" + std::to_string(64) +
                " HEIGHT=" + std::to_string(64) + "></A></TD>\r\n";
        page += "<TD ALIGN=RIGHT>" + FormatString("%d x %d<BR>%s bytes", w, h, Thousands(f.Total()).c_str()) +
                "</TD>\r\n";
        page += Cell(f.bits != 0, "mBits<BR>" + Thousands(f.bits));
        page += Cell(f.palette != 0, "Palletized<BR>" + Thousands(f.palette));
        page += Cell(f.surface != 0, "DDSurface<BR>" + Thousands(f.surface));
        // Depends on the texture data being there and not on its size, so the format is shown even
        // when the size is 0.
        page += Cell(image->m_d3DData != nullptr,
                     image->m_d3DData ? "Texture<BR>" + PixelFormatName(TextureFormatOf(image)) + "<BR>" +
                                           Thousands(f.texture)
                                     : std::string());
        page += Cell(image->m_isVolatile, "Volatile");
        page += Cell(image->m_forcedMode, "Forced");
        page += Cell(image->m_hasAlpha, "HasAlpha");
        page += Cell(image->m_hasTrans, "HasTrans");
        page += Cell(f.nativeAlpha != 0, "NativeAlpha<BR>" + Thousands(f.nativeAlpha));
        page += Cell(f.runLengthAlpha != 0, "RLAlpha<BR>" + Thousands(f.runLengthAlpha));
        page += Cell(f.runLengthAdditive != 0, "RLAdditive<BR>" + Thousands(f.runLengthAdditive));
        page += Cell(!image->m_filePath.empty(), image->m_filePath);
        page += "</TR>\r\n";

        // The row is already on the page and in the sums; an image without pixels just gets no
        // picture files.
        if (w <= 0 || h <= 0)
            continue;
        // The copy registers itself with the application, after the rows were taken.
        MemoryImage copy(*image);
        // The pixels are asked of the copy, so the listed image is not made to produce bits it did
        // not hold.
        const uint32_t* bits = copy.GetBits();
        if (!bits)
            continue;
        ImageLib::Image thumb(64, 64);
        for (int y = 0; y < 64; ++y) {
            // Takes the source row under the middle of each thumbnail row. For a height of 128, y
            // = 0 gives 64 / 64 = 1 and y = 63 gives 8128 / 64 = 127; the result stays below h for
            // every height. Smaller images repeat rows, and the proportions are not kept.
            const int sy = static_cast<int>((y + 0.5) * h) / 64;
            for (int x = 0; x < 64; ++x) {
                const int sx = static_cast<int>((x + 0.5) * w) / 64;
                thumb.mBits[static_cast<size_t>(y) * 64 + static_cast<size_t>(x)] =
                    bits[static_cast<size_t>(sy) * static_cast<size_t>(w) + static_cast<size_t>(sx)];
            }
        }
        ImageLib::WriteJpegImage(plat::ToSystemPath(dir + "\\" + thumbName), &thumb, 80);
        auto whole = WriterImage(bits, w, h);
        ImageLib::WritePngImage(plat::ToSystemPath(dir + "\\" + imageName), whole.get());
    }

    page += "<TR>\r\n<TD>Totals</TD>\r\n";
    // These cells must follow the column order of the image rows: the total stands under the size
    // column, then come bits, palette, surface and texture.
    for (int64_t s : {sums.Total(), sums.bits, sums.palette, sums.surface, sums.texture})
        page += "<TD>" + Thousands(s) + "</TD>\r\n";
    // Blanks under Volatile, Forced, HasAlpha and HasTrans, which have nothing to add up. A new
    // column in the rows needs a cell here too, or the later sums slip under the wrong heading.
    for (int i = 0; i < 4; ++i)
        page += "<TD>&nbsp;</TD>\r\n";
    for (int64_t s : {sums.nativeAlpha, sums.runLengthAlpha, sums.runLengthAdditive})
        page += "<TD>" + Thousands(s) + "</TD>\r\n";
    page += "<TD>&nbsp;</TD>\r\n</TR>\r\n";
    page += "</TABLE></CENTER></BODY></HTML>\r\n";
    // Nothing is reported: a page that cannot be written is missing.
    plat::WriteFileAtomic(plat::ToSystemPath(dir + "\\imagelist.html"), page);
}

} // namespace Vyrn
