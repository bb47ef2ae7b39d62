#include "resources/ResourceManager.h"

#include "core/VyrnUtil.h"
#include "render/ImageFont.h"
#include "render/MemoryImage.h"
#include "render/SysFont.h"
#include "files/ImageLib.h"
#include "files/XmlReader.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace Vyrn {

namespace {

constexpr uint32_t kDefaultAlphaImageColor = 0x00FFFFFF;
constexpr const char* kProgramPrefix = "!program";
constexpr const char* kSysFontPrefix = "!sys:";
constexpr const char* kRefFontPrefix = "!ref:";
// More cells than this on one side of a sprite sheet is no picture the game has.
constexpr int32_t kMaxCells = 4096;

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

const std::string* Attribute(const XmlElement& element, const char* name)
{
    const auto it = element.mAttributes.find(name);
    return it == element.mAttributes.end() ? nullptr : &it->second;
}

bool Has(const XmlElement& element, const char* name) { return element.mAttributes.count(name) != 0; }

int32_t ScanInt(const std::string& text, int32_t fallback)
{
    int value = fallback;
    std::sscanf(text.c_str(), "%d", &value);
    return value;
}

// A comma-separated list of integers (blanks allowed); false at the first entry that is no number.
bool ParseIntList(const std::string& text, std::vector<int32_t>& out)
{
    out.clear();
    size_t at = 0;
    while (at <= text.size()) {
        size_t end = text.find(',', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string item = Trim(text.substr(at, end - at));
        at = end + 1;
        if (item.empty())
            continue;
        int value = 0;
        if (!StringToInt(item, value))
            return false;
        out.push_back(value);
    }
    return true;
}

bool IsLoaded(const ResourceManager::BaseRes* res)
{
    switch (res->mType) {
    case ResourceManager::ResType_Image:
        return static_cast<const ResourceManager::ImageRes*>(res)->mImage.GetImage() != nullptr;
    case ResourceManager::ResType_Sound:
        return static_cast<const ResourceManager::SoundRes*>(res)->mSoundId != -1;
    default:
        return static_cast<const ResourceManager::FontRes*>(res)->mFont != nullptr;
    }
}

bool FontLoaded(Font* font)
{
    if (auto* imageFont = dynamic_cast<ImageFont*>(font))
        return imageFont->m_pFontData && imageFont->m_pFontData->m_bLoaded;
    if (auto* sysFont = dynamic_cast<SysFont*>(font))
        return sysFont->mFontHandle != nullptr;
    return font != nullptr;
}

} // namespace

bool ResourceAppServices::HasDisplayData(MemoryImage* image) { return image && image->mD3DData; }

void ResourceManager::ImageRes::DeleteResource() { mImage.Release(); }

void ResourceManager::SoundRes::DeleteResource()
{
    if (mSoundId >= 0 && mSoundServices)
        mSoundServices->ReleaseSound(mSoundId);
    mSoundId = -1;
}

ResourceManager::FontRes::~FontRes() { FontRes::DeleteResource(); }

void ResourceManager::FontRes::DeleteResource()
{
    delete mFont;
    mFont = nullptr;
    delete mImage;
    mImage = nullptr;
}

ResourceManager::ResourceManager(ResourceAppServices* app) : mApp(app) {}

ResourceManager::~ResourceManager()
{
    for (ResMap* map : {&mImageMap, &mSoundMap, &mFontMap}) {
        DeleteResourcesInMap(*map, std::string());
        for (auto& [id, res] : *map)
            delete res;
        map->clear();
    }
}

bool ResourceManager::Fail(const std::string& message)
{
    if (!mHasFailed) {
        mHasFailed = true;
        mError = message;
        if (mXMLParser) {
            const int32_t line = mXMLParser->GetCurrentLineNum();
            if (line > 0)
                mError += " on Line " + std::to_string(line);
            const std::string file = mXMLParser->GetFileName();
            if (!file.empty())
                mError += " in File '" + file + "'";
        }
    }
    return false;
}

bool ResourceManager::ParseCommonResource(XmlElement& element, BaseRes* res, ResMap& map)
{
    mHadAlreadyDefinedError = false;
    const std::string* path = Attribute(element, "path");
    if (!path)
        return Fail("No path specified.");
    res->mXMLAttributes = element.mAttributes;
    res->mFromProgram = false;
    if (!path->empty() && (*path)[0] == '!') {
        res->mPath = *path;
        if (StartsWith(*path, kProgramPrefix))
            res->mFromProgram = true;
    } else {
        res->mPath = mDefaultPath + *path;
    }
    const std::string* id = Attribute(element, "id");
    res->mId = mDefaultIdPrefix + (id ? *id : GetFileNameWithoutExtension(res->mPath));
    res->mResGroup = mCurResGroup;
    if (map.count(res->mId)) {
        mHadAlreadyDefinedError = true;
        return Fail("Resource already defined.");
    }
    map[res->mId] = res;
    mResGroupMap[mCurResGroup].push_back(res);
    return true;
}

// A record that did not go into the maps is dropped; an already-defined one may be forgiven.
static bool FinishParse(ResourceManager& manager, ResourceManager::BaseRes* res, bool ok)
{
    if (ok)
        return true;
    delete res;
    if (manager.mHadAlreadyDefinedError && manager.mAllowAlreadyDefinedResources) {
        manager.mError.clear();
        manager.mHasFailed = false;
        return true;
    }
    return false;
}

bool ResourceManager::ParseSoundResource(XmlElement& element)
{
    auto* res = new SoundRes;
    if (!ParseCommonResource(element, res, mSoundMap))
        return FinishParse(*this, res, false);
    if (const std::string* volume = Attribute(element, "volume"))
        std::sscanf(volume->c_str(), "%lf", &res->mVolume);
    if (const std::string* pan = Attribute(element, "pan"))
        res->mPanning = ScanInt(*pan, res->mPanning);
    return true;
}

bool ResourceManager::ParseImageResource(XmlElement& element)
{
    auto* res = new ImageRes;
    if (!ParseCommonResource(element, res, mImageMap))
        return FinishParse(*this, res, false);

    res->mPalletize = !Has(element, "nopal");
    res->mA4R4G4B4 = Has(element, "a4r4g4b4");
    res->mDDSurface = Has(element, "ddsurface");
    res->mA8R8G8B8 = Has(element, "a8r8g8b8");
    res->mMinimizeSubdivisions = Has(element, "minsubdivide");
    res->mAutoFindAlpha = !Has(element, "noalpha");
    const bool is3D = mApp && mApp->DisplayIs3D();
    res->mPurgeBits = Has(element, "nobits") || (is3D && Has(element, "nobits3d")) || (!is3D && Has(element, "nobits2d"));
    if (const std::string* alpha = Attribute(element, "alphaimage"))
        res->mAlphaImage = mDefaultPath + *alpha;
    if (const std::string* grid = Attribute(element, "alphagrid"))
        res->mAlphaGridImage = mDefaultPath + *grid;
    if (const std::string* color = Attribute(element, "alphacolor")) {
        unsigned int value = res->mAlphaColor;
        std::sscanf(color->c_str(), "%x", &value);
        res->mAlphaColor = value;
    }
    if (const std::string* variant = Attribute(element, "variant"))
        res->mVariant = *variant;
    if (const std::string* rows = Attribute(element, "rows"))
        res->mRows = ScanInt(*rows, 1);
    if (const std::string* cols = Attribute(element, "cols"))
        res->mCols = ScanInt(*cols, 1);
    // Cells size loops and divide the picture: a count below one or beyond any sheet is refused.
    if (res->mRows < 1 || res->mCols < 1 || res->mRows > kMaxCells || res->mCols > kMaxCells)
        return Fail("Invalid rows or cols.");

    int32_t animType = ImageAnimInfo::AnimType_None;
    if (const std::string* anim = Attribute(element, "anim")) {
        if (*anim == "none")
            animType = ImageAnimInfo::AnimType_None;
        else if (*anim == "once")
            animType = ImageAnimInfo::AnimType_Once;
        else if (*anim == "loop")
            animType = ImageAnimInfo::AnimType_Loop;
        else if (*anim == "pingpong")
            animType = ImageAnimInfo::AnimType_PingPong;
        else
            return Fail("Invalid animation type.");
    }
    res->mAnimInfo.mAnimType = animType;
    if (animType != ImageAnimInfo::AnimType_None) {
        const int32_t frames = std::max(res->mRows, res->mCols);
        int32_t beginDelay = 0;
        int32_t endDelay = 0;
        if (const std::string* delay = Attribute(element, "framedelay"))
            res->mAnimInfo.mFrameDelay = ScanInt(*delay, res->mAnimInfo.mFrameDelay);
        if (const std::string* delay = Attribute(element, "begindelay"))
            beginDelay = ScanInt(*delay, 0);
        if (const std::string* delay = Attribute(element, "enddelay"))
            endDelay = ScanInt(*delay, 0);
        if (const std::string* list = Attribute(element, "perframedelay"))
            ParseIntList(*list, res->mAnimInfo.mPerFrameDelay);
        if (const std::string* list = Attribute(element, "framemap")) {
            ParseIntList(*list, res->mAnimInfo.mFrameMap);
            // Each entry names a cell of the sheet.
            const int32_t cells = res->mRows * res->mCols;
            for (int32_t cell : res->mAnimInfo.mFrameMap) {
                if (cell < 0 || cell >= cells)
                    return Fail("Invalid frame map.");
            }
        }
        res->mAnimInfo.BuildFrameMap(frames, beginDelay, endDelay);
    }
    return true;
}

bool ResourceManager::ParseFontResource(XmlElement& element)
{
    auto* res = new FontRes;
    if (!ParseCommonResource(element, res, mFontMap))
        return FinishParse(*this, res, false);
    if (const std::string* image = Attribute(element, "image"))
        res->mImagePath = *image;
    if (const std::string* tags = Attribute(element, "tags"))
        res->mTags = *tags;
    if (StartsWith(res->mPath, kSysFontPrefix)) {
        res->mSysFont = true;
        const std::string* size = Attribute(element, "size");
        res->mSize = size ? ScanInt(*size, 0) : 0;
        if (res->mSize <= 0)
            return Fail("SysFont needs point size");
        res->mBold = Has(element, "bold");
        res->mItalic = Has(element, "italic");
        res->mShadow = Has(element, "shadow");
        res->mUnderline = Has(element, "underline");
    }
    return true;
}

bool ResourceManager::ParseSetDefaults(XmlElement& element)
{
    if (const std::string* path = Attribute(element, "path")) {
        // An empty folder stays empty: "/" in front would make every path absolute.
        const std::string folder = RemoveTrailingSlash(*path);
        mDefaultPath = folder.empty() ? std::string() : folder + "/";
    }
    if (const std::string* prefix = Attribute(element, "idprefix"))
        mDefaultIdPrefix = *prefix;
    return true;
}

bool ResourceManager::ParseResources()
{
    if (!mXMLParser)
        return Fail("No resource list.");
    XmlElement element;
    for (;;) {
        if (!mXMLParser->NextElement(element)) {
            if (mXMLParser->HasFailed())
                return Fail(mXMLParser->GetErrorText());
            return Fail("Unexpected end of resource list.");
        }
        if (element.mType == XmlElement::TYPE_START) {
            const std::string name = element.mValue;
            bool ok;
            if (name == "Image")
                ok = ParseImageResource(element);
            else if (name == "Sound")
                ok = ParseSoundResource(element);
            else if (name == "Font")
                ok = ParseFontResource(element);
            else if (name == "SetDefaults")
                ok = ParseSetDefaults(element);
            else
                return Fail("Invalid Section '" + name + "'");
            if (!ok)
                return false;
            XmlElement end;
            if (!mXMLParser->NextElement(end) || end.mType != XmlElement::TYPE_END)
                return Fail("Unexpected element found.");
        } else if (element.mType == XmlElement::TYPE_TEXT) {
            return Fail("Element Not Expected '" + element.mValue + "'");
        } else if (element.mType == XmlElement::TYPE_END) {
            return true;
        }
    }
}

void ResourceManager::DeleteResources(const std::string& group)
{
    DeleteResourcesInMap(mImageMap, group);
    DeleteResourcesInMap(mSoundMap, group);
    DeleteResourcesInMap(mFontMap, group);
    mLoadedGroups.erase(group);
}

void ResourceManager::DeleteResourcesInMap(ResMap& map, const std::string& group)
{
    for (auto& [id, res] : map) {
        if (group.empty() || res->mResGroup == group)
            res->DeleteResource();
    }
}

bool ResourceManager::LoadImageResource(ImageRes* res)
{
    if (!mApp)
        return Fail(FormatString("Failed to load image: %s", res->mPath.c_str()));
    bool created = false;
    ImageLib::AlphaImageColor = res->mAlphaColor;
    SharedImageHandle handle = mApp->GetSharedImage(res->mPath, res->mVariant, created);
    ImageLib::AlphaImageColor = kDefaultAlphaImageColor;
    Image* image = handle.GetImage();
    if (!image)
        return Fail(FormatString("Failed to load image: %s", res->mPath.c_str()));
    auto* memory = dynamic_cast<MemoryImage*>(image);

    if (created && memory) {
        if (!res->mAlphaImage.empty()) {
            std::unique_ptr<ImageLib::Image> alpha(ImageLib::LoadImageFile(res->mAlphaImage));
            if (!alpha)
                return Fail(FormatString("Failed to load image: %s", res->mAlphaImage.c_str()));
            if (alpha->mWidth != memory->mWidth || alpha->mHeight != memory->mHeight)
                return Fail(FormatString("AlphaImage size mismatch between %s and %s", res->mPath.c_str(),
                                         res->mAlphaImage.c_str()));
            uint32_t* bits = memory->GetBits();
            const uint32_t* alphaBits = alpha->GetBits();
            if (bits) {
                for (size_t i = 0; i < memory->GetPixelCount(); ++i)
                    bits[i] = (bits[i] & 0x00FFFFFF) | (alphaBits[i] << 24);
                memory->BitsChanged();
            }
        }
        if (!res->mAlphaGridImage.empty()) {
            std::unique_ptr<ImageLib::Image> grid(ImageLib::LoadImageFile(res->mAlphaGridImage));
            if (!grid)
                return Fail(FormatString("Failed to load image: %s", res->mAlphaGridImage.c_str()));
            const int32_t cellWidth = memory->mWidth / res->mCols;
            const int32_t cellHeight = memory->mHeight / res->mRows;
            if (grid->mWidth != cellWidth || grid->mHeight != cellHeight)
                return Fail(FormatString("GridAlphaImage size mismatch between %s and %s", res->mPath.c_str(),
                                         res->mAlphaGridImage.c_str()));
            uint32_t* bits = memory->GetBits();
            if (bits) {
                for (int32_t row = 0; row < res->mRows; ++row) {
                    for (int32_t col = 0; col < res->mCols; ++col) {
                        for (int32_t y = 0; y < cellHeight; ++y) {
                            uint32_t* out = bits + static_cast<size_t>(row * cellHeight + y) * memory->mWidth +
                                            static_cast<size_t>(col) * cellWidth;
                            const uint32_t* in = grid->GetBits() + static_cast<size_t>(y) * cellWidth;
                            for (int32_t x = 0; x < cellWidth; ++x)
                                out[x] = (out[x] & 0x00FFFFFF) | (in[x] << 24);
                        }
                    }
                }
                memory->BitsChanged();
            }
        }
    }

    if (memory)
        memory->CommitBits();
    res->mImage = handle;
    if (memory) {
        memory->mPurgeBits = res->mPurgeBits;
        if (res->mDDSurface) {
            memory->CommitBits();
            if (!memory->HasAlpha()) {
                mApp->SetWantDisplaySurface(memory);
                memory->mPurgeBits = true;
            }
        }
        if (res->mPalletize) {
            if (mApp->HasDisplayData(memory))
                memory->mWantPal = true;
            else
                memory->ConvertToPalette();
        }
        if (res->mA4R4G4B4)
            memory->mD3DFlags |= D3DIMAGEFLAG_A4R4G4B4;
        if (res->mA8R8G8B8)
            memory->mD3DFlags |= D3DIMAGEFLAG_A8R8G8B8;
        if (res->mMinimizeSubdivisions)
            memory->mD3DFlags |= D3DIMAGEFLAG_MINSUBDIVIDE;
    }
    if (res->mAnimInfo.mAnimType != ImageAnimInfo::AnimType_None)
        image->mAnimInfo = std::make_unique<ImageAnimInfo>(res->mAnimInfo);
    image->mNumRows = res->mRows;
    image->mNumCols = res->mCols;
    if (memory && memory->mPurgeBits)
        memory->PurgeBits();
    ResourceLoadedHook(res);
    return true;
}

bool ResourceManager::LoadSoundResource(SoundRes* res)
{
    ResourceSoundServices* sound = mApp ? mApp->GetSoundServices() : nullptr;
    const int32_t id = sound ? sound->GetFreeSoundId() : -1;
    if (id < 0)
        return Fail("Out of free sound ids");
    if (!sound->LoadSound(id, res->mPath))
        return Fail(FormatString("Failed to load sound: %s", res->mPath.c_str()));
    if (res->mVolume >= 0)
        sound->SetBaseVolume(id, res->mVolume);
    if (res->mPanning != 0)
        sound->SetBasePan(id, res->mPanning);
    res->mSoundId = id;
    res->mSoundServices = sound;
    ResourceLoadedHook(res);
    return true;
}

bool ResourceManager::LoadFontResource(FontRes* res)
{
    std::unique_ptr<Font> font;
    std::unique_ptr<Image> image;
    if (res->mSysFont) {
        auto sysFont = std::make_unique<SysFont>();
        VyrnAppBase* app = mApp ? mApp->GetVyrnApp() : nullptr;
        sysFont->Init(app, res->mPath.substr(std::char_traits<char>::length(kSysFontPrefix)), res->mSize, 0, res->mBold,
                      res->mItalic, res->mUnderline, true);
        sysFont->mDrawShadow = res->mShadow;
        font = std::move(sysFont);
    } else if (StartsWith(res->mPath, kRefFontPrefix)) {
        const std::string id = res->mPath.substr(std::char_traits<char>::length(kRefFontPrefix));
        const auto it = mFontMap.find(id);
        Font* other = it == mFontMap.end() ? nullptr : static_cast<FontRes*>(it->second)->mFont;
        if (!other)
            return Fail("Ref font not found: " + id);
        font.reset(other->Duplicate());
    } else {
        if (!res->mImagePath.empty()) {
            image.reset(mApp ? mApp->CreateImageFromFile(res->mImagePath, false) : nullptr);
            if (!image)
                return Fail(FormatString("Failed to load image: %s", res->mImagePath.c_str()));
            font = std::make_unique<ImageFont>(image.get(), res->mPath);
        } else {
            FontAppServices* fontApp = mApp ? mApp->GetFontApp() : nullptr;
            if (!fontApp)
                return Fail(FormatString("Failed to load font: %s", res->mPath.c_str()));
            font = std::make_unique<ImageFont>(fontApp, res->mPath);
        }
        auto* imageFont = static_cast<ImageFont*>(font.get());
        std::string tags = res->mTags;
        size_t at = 0;
        while ((at = tags.find_first_not_of(", \r\n\t", at)) != std::string::npos) {
            const size_t end = tags.find_first_of(", \r\n\t", at);
            imageFont->AddTag(tags.substr(at, end == std::string::npos ? std::string::npos : end - at));
            at = end;
        }
        imageFont->Prepare();
    }
    if (!FontLoaded(font.get()))
        return Fail(FormatString("Failed to load font: %s", res->mPath.c_str()));
    res->mFont = font.release();
    res->mImage = image.release();
    ResourceLoadedHook(res);
    return true;
}

bool ResourceManager::LoadNextResource()
{
    if (mHasFailed || !mCurResGroupList)
        return false;
    while (mCurResGroupListItr != mCurResGroupList->end()) {
        BaseRes* res = *mCurResGroupListItr++;
        if (StartsWith(res->mPath, kProgramPrefix) || IsLoaded(res))
            continue;
        switch (res->mType) {
        case ResType_Image:
            return LoadImageResource(static_cast<ImageRes*>(res));
        case ResType_Sound:
            return LoadSoundResource(static_cast<SoundRes*>(res));
        default:
            return LoadFontResource(static_cast<FontRes*>(res));
        }
    }
    return false;
}

void ResourceManager::ResourceLoadedHook(BaseRes*) {}

void ResourceManager::StartLoadingGroup(const std::string& group)
{
    mError.clear();
    mHasFailed = false;
    mCurResGroup = group;
    mCurResGroupList = &mResGroupMap[group];
    mCurResGroupListItr = mCurResGroupList->begin();
}

bool ResourceManager::LoadGroup(const std::string& group)
{
    StartLoadingGroup(group);
    while (LoadNextResource()) {
    }
    if (mHasFailed)
        return false;
    mLoadedGroups.insert(group);
    return true;
}

SharedImageHandle ResourceManager::GetImageOrThrow(const std::string& id)
{
    const auto it = mImageMap.find(id);
    if (it != mImageMap.end()) {
        auto* res = static_cast<ImageRes*>(it->second);
        if (res->mImage.GetImage())
            return res->mImage;
        if (res->mFromProgram && mAllowMissingProgramResources)
            return SharedImageHandle();
    }
    throw ResourceManagerException(FormatString("Image resource not found: %s", id.c_str()));
}

int32_t ResourceManager::GetSoundOrThrow(const std::string& id)
{
    const auto it = mSoundMap.find(id);
    if (it != mSoundMap.end()) {
        auto* res = static_cast<SoundRes*>(it->second);
        if (res->mSoundId != -1)
            return res->mSoundId;
        if (res->mFromProgram && mAllowMissingProgramResources)
            return -1;
    }
    throw ResourceManagerException(FormatString("Sound resource not found: %s", id.c_str()));
}

Font* ResourceManager::GetFontOrThrow(const std::string& id)
{
    const auto it = mFontMap.find(id);
    if (it != mFontMap.end()) {
        auto* res = static_cast<FontRes*>(it->second);
        if (res->mFont)
            return res->mFont;
        if (res->mFromProgram && mAllowMissingProgramResources)
            return nullptr;
    }
    throw ResourceManagerException(FormatString("Font resource not found: %s", id.c_str()));
}

} // namespace Vyrn
