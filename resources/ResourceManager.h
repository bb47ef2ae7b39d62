#pragma once
// The framework's catalogue of named resources: images, sounds and fonts described in XML resource
// lists, grouped, loaded a group at a time and then looked up by id. A caller hands it an XmlReader
// positioned inside a resource list (SetXmlReader) and calls ParseResources; errors keep the first
// failure's message with the reader's line and file.
#include <cstdint>
#include <exception>
#include <list>
#include <map>
#include <set>
#include <string>

#include "render/Image.h"
#include "render/SharedImage.h"

class XmlReader;
struct XmlElement;

namespace Vyrn {

class Font;
class FontAppServices;
class MemoryImage;
class VyrnAppBase;

// The application's sound interface as resources use it (ids of loaded sounds).
class ResourceSoundServices {
public:
    ResourceSoundServices() = default;
    ResourceSoundServices(const ResourceSoundServices&) = delete;
    ResourceSoundServices& operator=(const ResourceSoundServices&) = delete;
    virtual ~ResourceSoundServices() = default;

    // A sound id not in use, or a negative number when there is none.
    virtual int32_t GetFreeSoundId() = 0;
    virtual bool LoadSound(int32_t id, const std::string& path) = 0;
    virtual void SetBaseVolume(int32_t id, double volume) = 0;
    virtual void SetBasePan(int32_t id, int32_t pan) = 0;
    virtual void ReleaseSound(int32_t id) = 0;
};

// What the resource manager needs of the application object.
class ResourceAppServices {
public:
    ResourceAppServices() = default;
    ResourceAppServices(const ResourceAppServices&) = delete;
    ResourceAppServices& operator=(const ResourceAppServices&) = delete;
    virtual ~ResourceAppServices() = default;

    // The shared image of that name and variant, loaded on first request (created is then true); an
    // empty handle when it cannot be loaded.
    virtual SharedImageHandle GetSharedImage(const std::string& name, const std::string& variant, bool& created) = 0;
    // A new image loaded from the file, or null; the caller owns it.
    virtual Image* CreateImageFromFile(const std::string& path, bool flag) = 0;
    // Where image fonts read their descriptors and layer images.
    virtual FontAppServices* GetFontApp() = 0;
    // The application object system fonts measure themselves with (null: 96 dots per inch).
    virtual VyrnAppBase* GetVyrnApp() { return nullptr; }
    // The display draws through Direct3D.
    virtual bool DisplayIs3D() { return false; }
    // The sound interface, or null when the application has none.
    virtual ResourceSoundServices* GetSoundServices() { return nullptr; }
    // Asks for the image to live in a display surface (a display image's flag).
    virtual void SetWantDisplaySurface(MemoryImage*) {}
    // The image's display data (surface or textures) exist already.
    virtual bool HasDisplayData(MemoryImage* image);
};

struct ResourceManagerException : std::exception {
    explicit ResourceManagerException(const std::string& message) : m_what(message) {}
    std::string m_what;
};

class ResourceManager {
public:
    enum ResType : int32_t { ResType_Image = 0, ResType_Sound = 1, ResType_Font = 2 };

    struct BaseRes {
        virtual ~BaseRes() = default;
        virtual void DeleteResource() {}

        int32_t m_type = ResType_Image;
        std::string m_id;
        std::string m_resGroup;
        std::string m_path;
        std::map<std::string, std::string> m_xMLAttributes;
        bool m_fromProgram = false;
    };

    struct ImageRes : BaseRes {
        ImageRes() { m_type = ResType_Image; }
        void DeleteResource() override;

        SharedImageHandle m_image;
        std::string m_alphaImage;
        std::string m_alphaGridImage;
        std::string m_variant;
        bool m_autoFindAlpha = true;
        bool m_palletize = true;
        bool m_a4R4G4B4 = false;
        bool m_a8R8G8B8 = false;
        bool m_dDSurface = false;
        bool m_purgeBits = false;
        bool m_minimizeSubdivisions = false;
        int32_t m_rows = 1;
        int32_t m_cols = 1;
        uint32_t m_alphaColor = 0xFFFFFF;
        ImageAnimInfo m_animInfo;
    };

    struct SoundRes : BaseRes {
        SoundRes() { m_type = ResType_Sound; }
        void DeleteResource() override;

        int32_t m_soundId = -1;
        double m_volume = -1.0;
        int32_t m_panning = 0;
        // The interface the id came from.
        ResourceSoundServices* m_soundServices = nullptr;
    };

    struct FontRes : BaseRes {
        FontRes() { m_type = ResType_Font; }
        ~FontRes() override;
        void DeleteResource() override;

        Font* m_font = nullptr;
        Image* m_image = nullptr;
        std::string m_imagePath;
        std::string m_tags;
        bool m_sysFont = false;
        int32_t m_size = 0;
        bool m_bold = false;
        bool m_italic = false;
        bool m_underline = false;
        bool m_shadow = false;
    };

    using ResMap = std::map<std::string, BaseRes*>;
    using ResList = std::list<BaseRes*>;
    using ResGroupMap = std::map<std::string, ResList>;

    explicit ResourceManager(ResourceAppServices* app);
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    virtual bool ParseCommonResource(XmlElement& element, BaseRes* res, ResMap& map);
    virtual bool ParseSoundResource(XmlElement& element);
    virtual bool ParseImageResource(XmlElement& element);
    virtual bool ParseFontResource(XmlElement& element);
    virtual bool ParseSetDefaults(XmlElement& element);
    // The element loop of a resource list: up to the end element that closes it.
    virtual bool ParseResources();
    virtual void DeleteResources(const std::string& group);
    // Unloads the records of the group (every record for an empty name); the records stay.
    virtual void DeleteResourcesInMap(ResMap& map, const std::string& group);
    virtual bool LoadImageResource(ImageRes* res);
    virtual bool LoadFontResource(FontRes* res);
    virtual bool LoadSoundResource(SoundRes* res);
    virtual ~ResourceManager();
    virtual bool LoadNextResource();
    virtual void ResourceLoadedHook(BaseRes* res);
    virtual void StartLoadingGroup(const std::string& group);
    virtual bool LoadGroup(const std::string& group);
    virtual SharedImageHandle GetImageOrThrow(const std::string& id);
    virtual int32_t GetSoundOrThrow(const std::string& id);
    virtual Font* GetFontOrThrow(const std::string& id);

    const std::string& GetErrorText() const { return m_error; }
    bool HadError() const { return m_hasFailed; }
    // Records only the first failure (with the reader's line and file); always false.
    bool Fail(const std::string& message);
    // The reader ParseResources reads from; not owned.
    void SetXmlReader(XmlReader* reader) { m_xMLParser = reader; }
    bool IsGroupLoaded(const std::string& group) const { return m_loadedGroups.count(group) != 0; }

    std::set<std::string> m_loadedGroups;
    ResMap m_imageMap;
    ResMap m_soundMap;
    ResMap m_fontMap;
    XmlReader* m_xMLParser = nullptr;
    std::string m_error;
    bool m_hasFailed = false;
    ResourceAppServices* m_app = nullptr;
    std::string m_curResGroup;
    std::string m_defaultPath;
    std::string m_defaultIdPrefix;
    bool m_allowMissingProgramResources = false;
    bool m_allowAlreadyDefinedResources = false;
    bool m_hadAlreadyDefinedError = false;
    ResGroupMap m_resGroupMap;
    ResList* m_curResGroupList = nullptr;
    ResList::iterator m_curResGroupListItr;
};

} // namespace Vyrn
