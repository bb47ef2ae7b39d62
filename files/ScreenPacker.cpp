/*
 * Walks the indexed files under the screen folder and writes their counterparts below the packed
 * folder. PackScreenImages derives the target name and makes its folders, then either copies the
 * bytes or hands the picture to PackPicture, which splits colours from alpha. A failed write does
 * not stop the walk; it only turns the final result false.
 */
#include "files/ScreenPacker.h"

#include "platform/FileSystem.h"
#include "files/GroupArchive.h"
#include "files/ImageLib.h"
#include "files/TextUtils.h"

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kPackedJpegQuality = 90;
constexpr const char* kPackedFolder = "SCREEN_PACKED\\";
// "SCREEN\" at the front of every collected name.
constexpr size_t kScreenPrefixLength = 7;

bool AllOpaque(const ImageLib::Image& image)
{
    const size_t count = static_cast<size_t>(image.m_width) * static_cast<size_t>(image.m_height);
    for (size_t i = 0; i < count; ++i) {
        if ((image.GetBits()[i] >> 24) != 0xFF)
            return false;
    }
    return true;
}

// False when a file could not be written.
bool PackPicture(const std::string& name, const std::string& folder, const std::string& base)
{
    std::unique_ptr<ImageLib::Image> image(ImageLib::LoadImageFile(name, true));
    if (!image)
        return true;
    // The colours have to be written first, because the loop below overwrites them in the same
    // pixel buffer.
    if (!ImageLib::WriteJpegImage(folder + base + ".JPG", image.get(), kPackedJpegQuality))
        return false;
    if (AllOpaque(*image))
        return true;
    const size_t count = static_cast<size_t>(image->m_width) * static_cast<size_t>(image->m_height);
    uint32_t* bits = image->GetBits();
    for (size_t i = 0; i < count; ++i) {
        const uint32_t alpha = bits[i] >> 24;
        // The multiplication repeats the alpha in all three colour bytes: alpha 0x80 gives the
        // opaque grey 0xFF808080.
        bits[i] = 0xFF000000u | (alpha * 0x010101u);
    }
    return ImageLib::WritePngImage(folder + base + "_.PNG", image.get());
}

} // namespace

bool PackScreenImages()
{
    bool allWritten = true;
    std::vector<FileScanRecord> files;
    CollectFiles(files, "screen\\*.*", true);
    for (const FileScanRecord& file : files) {
        // Keeps both substr calls below within the string; a start past the end would throw.
        if (file.name.size() < gBaseFolder.size() + kScreenPrefixLength)
            continue;
        const std::string name = file.name.substr(gBaseFolder.size());
        const std::string target = kPackedFolder + name.substr(kScreenPrefixLength);
        // A separator is always found, since kPackedFolder ends with one. "SCREEN\A\B.PNG" gives
        // the folder "SCREEN_PACKED\A\" and the file name "B.PNG", stored as "B.JPG" and perhaps
        // "B_.PNG".
        const size_t split = target.rfind('\\');
        const std::string folder = target.substr(0, split + 1);
        const std::string fileName = target.substr(split + 1);
        CreateFolderPath(target);

        const size_t png = fileName.find(".PNG");
        if (png == std::string::npos) {
            // Read from where the index found it: the disk may spell the name in another case.
            std::string bytes;
            if (!plat::ReadWholeFile(plat::ToSystemPath(file.diskName), &bytes) || !plat::WriteFileAtomic(target, bytes))
                allWritten = false;
            continue;
        }
        if (!PackPicture(name, folder, fileName.substr(0, png)))
            allWritten = false;
    }
    return allWritten;
}
