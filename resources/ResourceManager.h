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
    explicit ResourceManagerException(const std::string& message) : mWhat(message) {}
    std::string mWhat;
};

class ResourceManager {
public:
    enum ResType : int32_t { ResType_Image = 0, ResType_Sound = 1, ResType_Font = 2 };

    struct BaseRes {
        virtual ~BaseRes() = default;
        virtual void DeleteResource() {}

        int32_t mType = ResType_Image;
        std::string mId;
        std::string mResGroup;
        std::string mPath;
        std::map<std::string, std::string> mXMLAttributes;
        bool mFromProgram = false;
    };

    struct ImageRes : BaseRes {
        ImageRes() { mType = ResType_Image; }
        void DeleteResource() override;

        SharedImageHandle mImage;
        std::string mAlphaImage;
        std::string mAlphaGridImage;
        std::string mVariant;
        bool mAutoFindAlpha = true;
        bool mPalletize = true;
        bool mA4R4G4B4 = false;
        bool mA8R8G8B8 = false;
        bool mDDSurface = false;
        bool mPurgeBits = false;
        bool mMinimizeSubdivisions = false;
        int32_t mRows = 1;
        int32_t mCols = 1;
        uint32_t mAlphaColor = 0xFFFFFF;
        ImageAnimInfo mAnimInfo;
    };

    struct SoundRes : BaseRes {
        SoundRes() { mType = ResType_Sound; }
        void DeleteResource() override;

        int32_t mSoundId = -1;
        double mVolume = -1.0;
        int32_t mPanning = 0;
        // The interface the id came from.
        ResourceSoundServices* mSoundServices = nullptr;
    };

    struct FontRes : BaseRes {
        FontRes() { mType = ResType_Font; }
        ~FontRes() override;
        void DeleteResource() override;

        Font* mFont = nullptr;
        Image* mImage = nullptr;
        std::string mImagePath;
        std::string mTags;
        bool mSysFont = false;
        int32_t mSize = 0;
        bool mBold = false;
        bool mItalic = false;
        bool mUnderline = false;
        bool mShadow = false;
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

    const std::string& GetErrorText() const { return mError; }
    bool HadError() const { return mHasFailed; }
    // Records only the first failure (with the reader's line and file); always false.
    bool Fail(const std::string& message);
    // The reader ParseResources reads from; not owned.
    void SetXmlReader(XmlReader* reader) { mXMLParser = reader; }
    bool IsGroupLoaded(const std::string& group) const { return mLoadedGroups.count(group) != 0; }

    std::set<std::string> mLoadedGroups;
    ResMap mImageMap;
    ResMap mSoundMap;
    ResMap mFontMap;
    XmlReader* mXMLParser = nullptr;
    std::string mError;
    bool mHasFailed = false;
    ResourceAppServices* mApp = nullptr;
    std::string mCurResGroup;
    std::string mDefaultPath;
    std::string mDefaultIdPrefix;
    bool mAllowMissingProgramResources = false;
    bool mAllowAlreadyDefinedResources = false;
    bool mHadAlreadyDefinedError = false;
    ResGroupMap mResGroupMap;
    ResList* mCurResGroupList = nullptr;
    ResList::iterator mCurResGroupListItr;
};

} // namespace Vyrn
