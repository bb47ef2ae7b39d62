#include "layout/hxResourceCache.h"

#include <algorithm>
#include <fstream>
#include <utility>
#include <vector>

#include "app/VyrnAppBase.h"
#include "core/GameClock.h"
#include "files/GroupFile.h"
#include "files/ImageLib.h"
#include "platform/Clock.h"
#include "platform/DirectoryWatcher.h"
#include "platform/FileSystem.h"
#include "render/ImageFont.h"
#include "render/MemoryImage.h"

plat::CriticalSection gChangedFilesLock;
std::set<std::string> gChangedFiles;
bool gAllFilesChanged = false;
plat::CriticalSection gResourceCacheLock;
std::atomic<uint32_t> gLastFileChangeTick{0};
hxGameStateFn gCacheGameState = nullptr;
hxResourceCache* gResourceCache = nullptr;

namespace {

// The game's cache is never destroyed, but its watcher thread touches the globals above: it is stopped
// and joined before they go (objects of one unit are destroyed in reverse order of definition).
struct WatcherStopAtExit {
    ~WatcherStopAtExit()
    {
        if (gResourceCache)
            gResourceCache->StopWatching();
    }
} gWatcherStopAtExit;

// The extensions the image loader tries, in its order.
const char* const kImageExtensions[] = {".tga", ".jpg", ".png", ".gif", ".j2k", ".jp2"};

std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

bool EndsWithOgg(const std::string& name)
{
    return name.size() >= 4 && Lower(name.substr(name.size() - 4)) == ".ogg";
}

int32_t CurrentGameState() { return gCacheGameState ? gCacheGameState() : 0; }

// Vyrn::VyrnAppBase::LoadImageWithHitMask: the picture through the image loader (extension search and
// alpha image included) into an image of the application, and its mask; both null when nothing loads.
void LoadImageWithHitMask(const std::string& name, std::shared_ptr<Vyrn::Image>& image, std::unique_ptr<HitMask>& mask)
{
    std::unique_ptr<HitMask> bits;
    std::shared_ptr<hxFilePicture> picture = hxFilePicture::Load(name, &bits);
    if (!picture)
        return;
    image = std::move(picture);
    mask = std::move(bits);
}

} // namespace

hxFilePicture::hxFilePicture()
{
    // The cache's pictures are drawn through their textures: the file keeps their pixels meanwhile.
    m_purgeBits = true;
}

std::shared_ptr<hxFilePicture> hxFilePicture::Load(const std::string& name, std::unique_ptr<HitMask>* mask)
{
    std::unique_ptr<ImageLib::Image> loaded(ImageLib::LoadImageFile(name, true));
    if (!loaded)
        return nullptr;
    auto picture = std::make_shared<hxFilePicture>();
    picture->m_filePath = name;
    if (mask) {
        *mask = std::make_unique<HitMask>();
        (*mask)->BuildFromImage(*loaded);
    }
    // The decoded pixels become the picture's own: a full-screen picture is not held twice.
    picture->TakeBits(std::move(loaded->mBits), loaded->GetWidth(), loaded->GetHeight(), true);
    picture->m_iFileCount = picture->m_bitsChangedCount;
    return picture;
}

void hxFilePicture::TakeFrom(hxFilePicture& other)
{
    const bool asFile = other.IsAsFile();
    SetBits(other.GetBits(), other.GetWidth(), other.GetHeight(), true);
    if (asFile)
        m_iFileCount = m_bitsChangedCount;
}

uint32_t* hxFilePicture::GetBits()
{
    if (!mBits && !m_colorIndices && IsAsFile() && !m_filePath.empty()) {
        std::unique_ptr<ImageLib::Image> loaded(ImageLib::LoadImageFile(m_filePath, true));
        // A file changed or gone meanwhile falls back on the image's other copies.
        if (loaded && loaded->GetWidth() == m_width && loaded->GetHeight() == m_height && loaded->mBits) {
            mBits = std::move(loaded->mBits);
            mBits[GetPixelCount()] = Vyrn::MEMORYIMAGE_GUARD_WORD;
            return mBits.get();
        }
    }
    return MemoryImage::GetBits();
}

void hxFilePicture::PurgeBits()
{
    // Only pixels the file holds go, and only to textures: a display-format copy in their place would
    // be as large, and changed pixels could not come back exactly.
    Vyrn::ImageDisplayServices* display = m_app ? m_app->GetImageDisplay() : nullptr;
    if (!display || !display->m_bIs3D || !IsAsFile()) {
        m_purgeBits = true;
        return;
    }
    MemoryImage::PurgeBits();
}

void hxFilePicture::DeleteNativeData()
{
    // The file keeps the pixels: nothing is read back before the display's copies go.
    if (!mBits && !m_colorIndices && IsAsFile()) {
        m_nativeAlphaData.reset();
        m_rLAdditiveData.reset();
        return;
    }
    MemoryImage::DeleteNativeData();
}

void hxCreateResourceCache()
{
    if (!gResourceCache)
        gResourceCache = new hxResourceCache();
}

std::string hxCacheKeyForm(const std::string& path)
{
    std::string key = Lower(path);
    std::replace(key.begin(), key.end(), '/', '\\');
    return key;
}

std::set<std::string> hxImageFileNamesForKey(const std::string& key)
{
    const std::string name = hxCacheKeyForm(key);
    const size_t separator = name.rfind('\\');
    const std::string folder = separator == std::string::npos ? std::string() : name.substr(0, separator + 1);
    const std::string file = separator == std::string::npos ? name : name.substr(separator + 1);
    const size_t dot = file.rfind('.');
    std::set<std::string> names;
    if (dot == std::string::npos) {
        for (const char* extension : kImageExtensions) {
            names.insert(name + extension);
            names.insert(folder + "_" + file + extension);
            names.insert(name + "_" + extension);
        }
        return names;
    }
    // A name with its extension is read as it stands (when it is an image's); its alpha image is
    // "_" + the file part (the form "name_" would end in no image extension).
    const std::string extension = file.substr(dot);
    for (const char* known : kImageExtensions) {
        if (extension == known) {
            names.insert(name);
            names.insert(folder + "_" + file);
        }
    }
    return names;
}

hxResourceCache::hxResourceCache() : hxResourceCache(gBaseFolder.empty() ? std::string() : plat::ToSystemPath(gBaseFolder)) {}

hxResourceCache::hxResourceCache(const std::string& watchFolder)
{
    gLastFileChangeTick = plat::GetTickCount();
    if (!watchFolder.empty())
        StartWatching(watchFolder);
}

hxResourceCache::~hxResourceCache()
{
    StopWatching();
    plat::CriticalSectionLock lock(gResourceCacheLock);
    m_mapImages.clear();
    m_mapFonts.clear();
    if (gResourceCache == this)
        gResourceCache = nullptr;
}

void hxResourceCache::StartWatching(const std::string& folder)
{
    m_pWatcher = std::make_unique<plat::DirectoryWatcher>();
    // The watcher thread only collects names; the main thread reloads (ReloadChanged). It watches the
    // data's folders itself, on its own time: hundreds of them, and the first logo need not wait.
    const bool watching = m_pWatcher->Start(folder, [](plat::WatchEvent event, const std::string& path) {
        plat::CriticalSectionLock lock(gChangedFilesLock);
        switch (event) {
        case plat::WatchEvent::FileChanged:
            gLastFileChangeTick = plat::GetTickCount();
            gChangedFiles.insert(hxCacheKeyForm(path));
            break;
        case plat::WatchEvent::Overflow:
            gLastFileChangeTick = plat::GetTickCount();
            gAllFilesChanged = true;
            break;
        case plat::WatchEvent::Ended:
            // The folder cannot be watched any more: live reload is off.
            gChangedFiles.clear();
            gAllFilesChanged = false;
            break;
        }
    }, false);
    if (!watching)
        m_pWatcher.reset();
}

bool hxResourceCache::IsWatchingEveryFolder() const
{
    return m_pWatcher && m_pWatcher->IsWatchingBelow();
}

void hxResourceCache::StopWatching()
{
    if (m_pWatcher)
        m_pWatcher->Stop();
    m_pWatcher.reset();
}

void hxResourceCache::StampEntry(hxCacheEntry* entry)
{
    entry->m_stamp.m_fTime = static_cast<float>(GetGameTime());
    entry->m_stamp.m_iState = CurrentGameState();
}

hxCacheEntry* hxResourceCache::FindEntry(const std::string& key)
{
    for (const char* suffix : {"", ".png", ".jpg"}) {
        const auto found = m_mapImages.find(key + suffix);
        if (found != m_mapImages.end())
            return found->second.get();
    }
    return nullptr;
}

hxCacheEntry* hxResourceCache::Lookup(const std::string& name, int frame, bool allowVideo)
{
    if (name.empty())
        return nullptr;
    ReloadChanged();
    plat::CriticalSectionLock lock(gResourceCacheLock);
    const std::string key = Lower(name);
    if (hxCacheEntry* entry = FindEntry(key)) {
        StampEntry(entry);
        if (entry->m_pVideo && frame != -1 && frame != entry->m_iVideoFrame &&
            entry->m_pVideo->RenderFrame(frame, entry->m_pImage.get()))
            entry->m_iVideoFrame = frame;
        return entry;
    }
    auto entry = std::make_unique<hxCacheEntry>();
    if (allowVideo && EndsWithOgg(name))
        LoadVideoEntry(name, entry.get(), frame);
    else
        LoadImageWithHitMask(name, entry->m_pImage, entry->m_pMask);
    if (!entry->m_pImage)
        return nullptr;
    StampEntry(entry.get());
    hxCacheEntry* stored = entry.get();
    m_mapImages[key] = std::move(entry);
    return stored;
}

Vyrn::Image* hxResourceCache::GetImage(const std::string& name, int frame)
{
    hxCacheEntry* entry = Lookup(name, frame, true);
    return entry ? entry->m_pImage.get() : nullptr;
}

std::shared_ptr<Vyrn::Image> hxResourceCache::GetImageRef(const std::string& name, int frame)
{
    hxCacheEntry* entry = Lookup(name, frame, true);
    return entry ? entry->m_pImage : nullptr;
}

HitMask* hxResourceCache::GetHitMask(const std::string& name)
{
    hxCacheEntry* entry = Lookup(name, -1, false);
    return entry ? entry->m_pMask.get() : nullptr;
}

void hxResourceCache::LoadVideoEntry(const std::string& name, hxCacheEntry* entry, int frame)
{
    try {
        // Data names come in any case with "\" separators; the disk has its own spelling.
        const std::string relative = ResolveDataPath(name);
        if (relative.empty())
            return;
        auto* input = new std::ifstream(plat::ToSystemPath(gBaseFolder + relative), std::ios::binary);
        if (!*input) {
            delete input;
            return;
        }
        entry->m_pVideo = std::make_unique<hxVideoController>(input);
        const int width = entry->m_pVideo->GetDecoder()->GetWidth();
        const int height = entry->m_pVideo->GetDecoder()->GetHeight();

        // An opaque white picture until a frame is drawn into it.
        auto image = std::make_shared<Vyrn::MemoryImage>();
        image->m_filePath = name;
        image->ForceAlphaFlags(false, false);
        const std::vector<uint32_t> white(static_cast<size_t>(width) * static_cast<size_t>(height), 0xFFFFFFFFu);
        image->SetBits(white.data(), width, height, true);
        entry->m_pImage = image;
        // The frame counts as shown only once it is: a frame far ahead takes several requests.
        if (frame != -1 && entry->m_pVideo->RenderFrame(frame, image.get()))
            entry->m_iVideoFrame = frame;
        // The whole video picture takes mouse clicks.
        entry->m_pMask = std::make_unique<HitMask>();
        entry->m_pMask->InitAllSet(width, height);
    } catch (...) {
        entry->m_pImage.reset();
        entry->m_pMask.reset();
        entry->m_pVideo.reset();
        entry->m_iVideoFrame = -1;
    }
}

hxVideoController* hxResourceCache::GetCachedVideo(const std::string& name)
{
    plat::CriticalSectionLock lock(gResourceCacheLock);
    const auto found = m_mapImages.find(Lower(name));
    return found == m_mapImages.end() ? nullptr : found->second->m_pVideo.get();
}

void hxResourceCache::Unload(const std::string& name)
{
    plat::CriticalSectionLock lock(gResourceCacheLock);
    m_mapImages.erase(Lower(name));
}

int hxResourceCache::GetMemoryMB()
{
    int64_t bytes = 0;
    for (const auto& [key, entry] : m_mapImages) {
        if (entry->m_pImage)
            bytes += int64_t{entry->m_pImage->GetWidth()} * entry->m_pImage->GetHeight() * 4;
        if (entry->m_pMask)
            bytes += int64_t{entry->m_pMask->width} * entry->m_pMask->height / 8;
    }
    return static_cast<int>(bytes / 1048576);
}

void hxResourceCache::TrimToBudget()
{
    if (GetMemoryMB() <= kBudgetMB)
        return;
    plat::CriticalSectionLock lock(gResourceCacheLock);
    const int32_t state = CurrentGameState();
    const std::string* oldest = nullptr;
    float oldestTime = 1e10f;
    for (const auto& [key, entry] : m_mapImages) {
        if (entry->m_stamp.m_iState != state && entry->m_stamp.m_fTime < oldestTime) {
            oldest = &key;
            oldestTime = entry->m_stamp.m_fTime;
        }
    }
    if (oldest)
        Unload(std::string(*oldest));
}

void hxResourceCache::ReloadChanged()
{
    const uint32_t now = plat::GetTickCount();
    if (now - gLastFileChangeTick.load() < kQuietMs)
        return;
    gLastFileChangeTick = now;

    // Taken out under the change lock, reloaded after it: the watcher is never kept waiting on a load,
    // and the two locks are never held together.
    std::set<std::string> changed;
    bool everything = false;
    {
        plat::CriticalSectionLock lock(gChangedFilesLock);
        changed.swap(gChangedFiles);
        everything = gAllFilesChanged;
        gAllFilesChanged = false;
    }
    if (changed.empty() && !everything)
        return;
    // The file index learns the new sizes and the files renamed into place.
    for (const std::string& name : changed)
        GroupFileRegister(name);
    plat::CriticalSectionLock lock(gResourceCacheLock);
    for (auto& [key, entry] : m_mapImages)
        ReloadEntry(entry.get(), key, changed, everything);
}

void hxResourceCache::ReloadEntry(hxCacheEntry* entry, const std::string& key, const std::set<std::string>& changed,
                                  bool everything)
{
    // A video keeps decoding from the file it opened.
    if (entry->m_pVideo)
        return;
    const std::set<std::string> names = hxImageFileNamesForKey(key);
    if (everything) {
        for (const std::string& name : names)
            GroupFileRegister(name);
    } else if (std::none_of(names.begin(), names.end(), [&](const std::string& n) { return changed.count(n) != 0; })) {
        return;
    }
    std::unique_ptr<HitMask> mask;
    std::shared_ptr<hxFilePicture> picture = hxFilePicture::Load(key, &mask);
    // A file that does not load (half written, removed) leaves the old picture.
    if (!picture)
        return;
    // Into the same object: holders of the image see the new picture.
    if (auto* same = dynamic_cast<hxFilePicture*>(entry->m_pImage.get()))
        same->TakeFrom(*picture);
    else if (auto* target = dynamic_cast<Vyrn::MemoryImage*>(entry->m_pImage.get()))
        target->SetBits(picture->GetBits(), picture->GetWidth(), picture->GetHeight(), true);
    else
        entry->m_pImage = std::move(picture);
    if (entry->m_pMask)
        *entry->m_pMask = std::move(*mask);
    else
        entry->m_pMask = std::move(mask);
}

Vyrn::ImageFont* hxResourceCache::GetFont(const std::string& name)
{
    const auto found = m_mapFonts.find(name);
    if (found != m_mapFonts.end())
        return found->second.get();
    auto font = std::make_unique<Vyrn::ImageFont>(gVyrnApp, name);
    Vyrn::ImageFont* result = font.get();
    m_mapFonts.emplace(name, std::move(font));
    return result;
}

Vyrn::Image* hxCachedImage(const std::string& name) { return gResourceCache ? gResourceCache->GetImage(name, -1) : nullptr; }

std::shared_ptr<Vyrn::Image> hxCachedImageRef(const std::string& name)
{
    return gResourceCache ? gResourceCache->GetImageRef(name, -1) : nullptr;
}
