#pragma once
// Widgets never load pictures, fonts or videos themselves: they ask the resource cache by name. It
// loads each image once with the hit mask of its per-pixel mouse test, turns ".ogg" names into video
// pictures that show a requested frame, keeps fonts by descriptor name, evicts images the current game
// state does not use once the cached images pass 256 MB, and reloads images whose files change while
// the game runs (a thread watches the data folder; the main thread reloads once changes have been
// quiet for 2 s).
//
// Image lifetime: the cache shares ownership of its images. A live reload puts the new pixels into the
// same image object (and the new mask into the same mask object), so every holder sees the new picture;
// eviction and Unload drop only the cache's share. A widget that keeps an image between draws (check
// box, slider) holds it through GetImageRef and so never draws a freed image; the plain pointer of
// GetImage is valid until the entry goes (eviction, Unload), which is all a widget that asks at every
// draw needs.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "files/HitMask.h"
#include "layout/hxVideoController.h"
#include "platform/Sync.h"
#include "render/MemoryImage.h"

namespace Vyrn {
class Image;
class ImageFont;
} // namespace Vyrn

namespace plat {
class DirectoryWatcher;
enum class WatchEvent;
} // namespace plat

// A still picture of the cache, as its file holds it. Drawn through Direct3D, its pixels go once its
// textures hold them (the purge flag) and are read again from the file whenever something asks for
// them: a pixel read, a software draw, textures made again after a display change. The textures may
// keep fewer bits per channel than the file, so reading them back would not give the same picture.
// Once its pixels change in memory, the picture keeps them like any other image.
class hxFilePicture : public Vyrn::MemoryImage {
public:
    hxFilePicture();
    // The picture of that data name through the image loader, and its hit mask; null when nothing loads.
    static std::shared_ptr<hxFilePicture> Load(const std::string& name, std::unique_ptr<HitMask>* mask = nullptr);
    // Takes the pixels of another load of the same file, size and all (a live reload).
    void TakeFrom(hxFilePicture& other);
    // The pixels in memory are those of the file (or would be, read again).
    bool IsAsFile() const { return m_iFileCount == m_bitsChangedCount; }

    uint32_t* GetBits() override;
    void PurgeBits() override;
    void DeleteNativeData() override;

private:
    // The change count at which the pixels were read from the file.
    int32_t m_iFileCount = -1;
};

// The last use of an entry: game time in seconds and the game state it was used in.
struct hxCacheStamp {
    float m_fTime = 0.0f;
    int32_t m_iState = 0;
};

struct hxCacheEntry {
    std::shared_ptr<Vyrn::Image> m_pImage;
    std::unique_ptr<HitMask> m_pMask;
    hxCacheStamp m_stamp;
    // Null for still images.
    std::unique_ptr<hxVideoController> m_pVideo;
    // The video frame the image shows; -1 when none.
    int32_t m_iVideoFrame = -1;
};

class hxResourceCache {
public:
    // Watches the data folder (gBaseFolder) for changed files.
    hxResourceCache();
    // Watches the given system folder instead; an empty one turns live reload off.
    explicit hxResourceCache(const std::string& watchFolder);
    hxResourceCache(const hxResourceCache&) = delete;
    hxResourceCache& operator=(const hxResourceCache&) = delete;
    // Stops the watcher and frees every entry and font.
    ~hxResourceCache();

    // The image of that name, loaded on first request; null when the name is empty or nothing loads.
    // Frame -1 for still images; for a ".ogg" name the video frame the picture is to show.
    Vyrn::Image* GetImage(const std::string& name, int frame = -1);
    // The same, holding a share of the image (see the top of this file).
    std::shared_ptr<Vyrn::Image> GetImageRef(const std::string& name, int frame = -1);
    // The hit mask of the image of that name, loading both when missing; null when nothing loads.
    HitMask* GetHitMask(const std::string& name);
    // The font of that descriptor name (exact text), made on first use; never evicted.
    Vyrn::ImageFont* GetFont(const std::string& name);
    // The controller of a ".ogg" entry already cached under exactly that name; never loads.
    hxVideoController* GetCachedVideo(const std::string& name);
    // Destroys the entry cached under exactly that name (letter case aside).
    void Unload(const std::string& name);
    // Once per update: over the budget, evicts the entry least recently used outside the current game
    // state (one per call).
    void TrimToBudget();
    // Reloads the entries whose files changed, once no change has come for kQuietMs.
    void ReloadChanged();
    // The images' and masks' memory in whole MB.
    int GetMemoryMB();
    void StampEntry(hxCacheEntry* entry);
    // Ends live reload (the watcher thread is stopped and joined).
    void StopWatching();
    // Live reload sees every folder of the data: the watcher puts its watches in place on its own
    // thread after start-up.
    bool IsWatchingEveryFolder() const;

    static constexpr int kBudgetMB = 256;
    static constexpr uint32_t kQuietMs = 2000;

    // Lower-cased name to entry; guarded by gResourceCacheLock.
    std::map<std::string, std::unique_ptr<hxCacheEntry>> m_mapImages;
    // Descriptor name as requested to font; main thread only.
    std::map<std::string, std::unique_ptr<Vyrn::ImageFont>> m_mapFonts;

private:
    // The entry for the name: the name, then with ".png", then with ".jpg" (lower-cased); null when none.
    hxCacheEntry* FindEntry(const std::string& key);
    // The entry for the name, loaded on a miss (a video only when allowVideo); null when nothing loads.
    hxCacheEntry* Lookup(const std::string& name, int frame, bool allowVideo);
    void LoadVideoEntry(const std::string& name, hxCacheEntry* entry, int frame);
    void ReloadEntry(hxCacheEntry* entry, const std::string& key, const std::set<std::string>& changed,
                     bool everything);
    void StartWatching(const std::string& folder);

    std::unique_ptr<plat::DirectoryWatcher> m_pWatcher;
};

// The one cache of the game (made by hxInitialize), or null.
extern hxResourceCache* gResourceCache;

// The cache's whole image by name, or null while no cache exists; widgets that keep an image across
// reloads and eviction take the shared form.
Vyrn::Image* hxCachedImage(const std::string& name);
std::shared_ptr<Vyrn::Image> hxCachedImageRef(const std::string& name);
// Makes gResourceCache when there is none (hxInitialize's step); it lives to the end of the process.
void hxCreateResourceCache();

// Guards every cache's image map and entries.
extern plat::CriticalSection gResourceCacheLock;
// Changed data files, lower-cased and relative to the data folder with "\" separators, from the
// watcher thread; guarded by gChangedFilesLock.
extern std::set<std::string> gChangedFiles;
// Set with gChangedFiles when the watcher lost track of changes: every image reloads.
extern bool gAllFilesChanged;
extern plat::CriticalSection gChangedFilesLock;
// Tick of the last change seen, or of the last reload check.
extern std::atomic<uint32_t> gLastFileChangeTick;

// The game's current state number (GameApp::m_iState), which entries are stamped with; set by the game
// application. Null: state 0.
using hxGameStateFn = int32_t (*)();
extern hxGameStateFn gCacheGameState;

// A changed file's path as the watcher gives it ("/" separators, any case) in the cache's key form.
std::string hxCacheKeyForm(const std::string& path);
// The names the image loader reads for a key (the picture with each image extension, and its
// separate alpha image in both forms), in key form: the files whose change reloads the key's entry.
std::set<std::string> hxImageFileNamesForKey(const std::string& key);
