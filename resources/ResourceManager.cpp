/*
 * Turns an XML resource list into records and later loads the images, sounds and fonts they
 * describe. ParseResources passes each element to the parser for its name, which files a record
 * under its id and its group but loads nothing. StartLoadingGroup points an iterator at one
 * group's list and LoadNextResource then loads one record per call, so that a caller can spread
 * the work; LoadGroup runs it to the end. Errors go through Fail, which keeps the first one and
 * blocks loading until StartLoadingGroup clears it. The maps own the records, and the group lists
 * point to the same ones.
 */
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
    const auto it = element.m_attributes.find(name);
    return it == element.m_attributes.end() ? nullptr : &it->second;
}

bool Has(const XmlElement& element, const char* name) { return element.m_attributes.count(name) != 0; }

// When the text does not start with a number, sscanf leaves value alone and the fallback is
// returned. Anything after the number is ignored, so "12px" gives 12.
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
    // Stepping to end + 1 moves past the text's size after the last entry, which ends the loop.
    // "3, 5," yields 3 and 5; the empty piece after the last comma is skipped.
    while (at <= text.size()) {
        size_t end = text.find(',', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string item = Trim(text.substr(at, end - at));
        at = end + 1;
        if (item.empty())
            continue;
        int value = 0;
        // Entries read before the bad one stay in out.
        if (!StringToInt(item, value))
            return false;
        out.push_back(value);
    }
    return true;
}

// The type tag decides which cast is valid, so it must match the class the record was created as.
bool IsLoaded(const ResourceManager::BaseRes* res)
{
    switch (res->m_type) {
    case ResourceManager::ResType_Image:
        return static_cast<const ResourceManager::ImageRes*>(res)->m_image.GetImage() != nullptr;
    case ResourceManager::ResType_Sound:
        return static_cast<const ResourceManager::SoundRes*>(res)->m_soundId != -1;
    default:
        return static_cast<const ResourceManager::FontRes*>(res)->m_font != nullptr;
    }
}

// An ImageFont object can exist without usable data, so its data's loaded flag is asked, and a
// SysFont is judged by its handle. A null font fails both casts and ends as false.
bool FontLoaded(Font* font)
{
    if (auto* imageFont = dynamic_cast<ImageFont*>(font))
        return imageFont->m_pFontData && imageFont->m_pFontData->m_bLoaded;
    if (auto* sysFont = dynamic_cast<SysFont*>(font))
        return sysFont->m_fontHandle != nullptr;
    return font != nullptr;
}

} // namespace

bool ResourceAppServices::HasDisplayData(MemoryImage* image) { return image && image->m_d3DData; }

void ResourceManager::ImageRes::DeleteResource() { m_image.Release(); }

void ResourceManager::SoundRes::DeleteResource()
{
    // The services pointer was stored when the sound was loaded, so the id goes back to the object
    // that issued it. Setting -1 afterwards makes IsLoaded report false, and the record can be
    // loaded again.
    if (m_soundId >= 0 && m_soundServices)
        m_soundServices->ReleaseSound(m_soundId);
    m_soundId = -1;
}

// The qualified name fixes which DeleteResource runs; inside a destructor a virtual call would not
// reach a more derived class anyway.
ResourceManager::FontRes::~FontRes() { FontRes::DeleteResource(); }

void ResourceManager::FontRes::DeleteResource()
{
    // The font may have been built on m_image, so it is deleted while the image still exists. Both
    // pointers are cleared because the record lives on and this may run again from the destructor.
    delete m_font;
    m_font = nullptr;
    delete m_image;
    m_image = nullptr;
}

ResourceManager::ResourceManager(ResourceAppServices* app) : m_app(app) {}

ResourceManager::~ResourceManager()
{
    // The empty group name selects every record of a map. Resources are given up first, then the
    // records are deleted; m_resGroupMap holds the same pointers and must not delete them too.
    for (ResMap* map : {&m_imageMap, &m_soundMap, &m_fontMap}) {
        DeleteResourcesInMap(*map, std::string());
        for (auto& [id, res] : *map)
            delete res;
        map->clear();
    }
}

bool ResourceManager::Fail(const std::string& message)
{
    if (!m_hasFailed) {
        m_hasFailed = true;
        m_error = message;
        if (m_xMLParser) {
            const int32_t line = m_xMLParser->GetCurrentLineNum();
            if (line > 0)
                m_error += " on Line " + std::to_string(line);
            const std::string file = m_xMLParser->GetFileName();
            if (!file.empty())
                m_error += " in File '" + file + "'";
        }
    }
    return false;
}

// Fills in what all three kinds of record share and files it. On true the map owns res; on false
// it was stored nowhere and the caller must still dispose of it, which the parsers do through
// FinishParse.
bool ResourceManager::ParseCommonResource(XmlElement& element, BaseRes* res, ResMap& map)
{
    m_hadAlreadyDefinedError = false;
    const std::string* path = Attribute(element, "path");
    if (!path)
        return Fail("No path specified.");
    res->m_xMLAttributes = element.m_attributes;
    res->m_fromProgram = false;
    // A leading '!' marks a path that names no file, so the default folder is not put in front.
    if (!path->empty() && (*path)[0] == '!') {
        res->m_path = *path;
        if (StartsWith(*path, kProgramPrefix))
            res->m_fromProgram = true;
    } else {
        res->m_path = m_defaultPath + *path;
    }
    const std::string* id = Attribute(element, "id");
    // The prefix is also put before an explicit id: prefix "IMAGE_" and id "Logo" give
    // "IMAGE_Logo", the key that lookups must use.
    res->m_id = m_defaultIdPrefix + (id ? *id : GetFileNameWithoutExtension(res->m_path));
    res->m_resGroup = m_curResGroup;
    // Tested before the insertion so that a duplicate cannot replace the earlier record, which its
    // group list still points to. The flag lets FinishParse tell this error from the others.
    if (map.count(res->m_id)) {
        m_hadAlreadyDefinedError = true;
        return Fail("Resource already defined.");
    }
    map[res->m_id] = res;
    // The list keeps the order of the file, which is also the order of loading. A font that refers
    // to another one relies on this.
    m_resGroupMap[m_curResGroup].push_back(res);
    return true;
}

// A record that did not go into the maps is dropped; an already-defined one may be forgiven.
static bool FinishParse(ResourceManager& manager, ResourceManager::BaseRes* res, bool ok)
{
    if (ok)
        return true;
    delete res;
    // Fail has already recorded the duplicate. Unless both text and flag are cleared, the next
    // real error would not be stored. The earlier definition stays in force and the duplicate's
    // other attributes are not read.
    if (manager.m_hadAlreadyDefinedError && manager.m_allowAlreadyDefinedResources) {
        manager.m_error.clear();
        manager.m_hasFailed = false;
        return true;
    }
    return false;
}

bool ResourceManager::ParseSoundResource(XmlElement& element)
{
    auto* res = new SoundRes;
    if (!ParseCommonResource(element, res, m_soundMap))
        return FinishParse(*this, res, false);
    // A text that is no number leaves the record's default volume in place.
    if (const std::string* volume = Attribute(element, "volume"))
        std::sscanf(volume->c_str(), "%lf", &res->m_volume);
    if (const std::string* pan = Attribute(element, "pan"))
        res->m_panning = ScanInt(*pan, res->m_panning);
    return true;
}

bool ResourceManager::ParseImageResource(XmlElement& element)
{
    auto* res = new ImageRes;
    if (!ParseCommonResource(element, res, m_imageMap))
        return FinishParse(*this, res, false);

    // From here on the maps own the record, so the errors below return Fail without deleting it; a
    // delete would leave dangling pointers in m_imageMap and in the group list. The switches that
    // follow go by the presence of an attribute, whatever its value: nopal="0" also turns the
    // palette off.
    res->m_palletize = !Has(element, "nopal");
    res->m_a4R4G4B4 = Has(element, "a4r4g4b4");
    res->m_dDSurface = Has(element, "ddsurface");
    res->m_a8R8G8B8 = Has(element, "a8r8g8b8");
    res->m_minimizeSubdivisions = Has(element, "minsubdivide");
    res->m_autoFindAlpha = !Has(element, "noalpha");
    const bool is3D = m_app && m_app->DisplayIs3D();
    // The kind of display is asked now, at parse time, and the answer stays in the record. Without
    // an application the display counts as not 3D, so nobits2d applies.
    res->m_purgeBits = Has(element, "nobits") || (is3D && Has(element, "nobits3d")) || (!is3D && Has(element, "nobits2d"));
    if (const std::string* alpha = Attribute(element, "alphaimage"))
        res->m_alphaImage = m_defaultPath + *alpha;
    if (const std::string* grid = Attribute(element, "alphagrid"))
        res->m_alphaGridImage = m_defaultPath + *grid;
    if (const std::string* color = Attribute(element, "alphacolor")) {
        // The colour is read as hexadecimal, "ff8000" giving 0xFF8000. It passes through a local
        // because %x needs an unsigned int; an unreadable text keeps the record's colour.
        unsigned int value = res->m_alphaColor;
        std::sscanf(color->c_str(), "%x", &value);
        res->m_alphaColor = value;
    }
    if (const std::string* variant = Attribute(element, "variant"))
        res->m_variant = *variant;
    if (const std::string* rows = Attribute(element, "rows"))
        res->m_rows = ScanInt(*rows, 1);
    if (const std::string* cols = Attribute(element, "cols"))
        res->m_cols = ScanInt(*cols, 1);
    // Cells size loops and divide the picture: a count below one or beyond any sheet is refused.
    if (res->m_rows < 1 || res->m_cols < 1 || res->m_rows > kMaxCells || res->m_cols > kMaxCells)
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
    res->m_animInfo.m_animType = animType;
    if (animType != ImageAnimInfo::AnimType_None) {
        // The longer side gives the frame count: 1 row by 8 columns makes 8 frames, 4 by 4 makes
        // 4.
        const int32_t frames = std::max(res->m_rows, res->m_cols);
        int32_t beginDelay = 0;
        int32_t endDelay = 0;
        if (const std::string* delay = Attribute(element, "framedelay"))
            res->m_animInfo.m_frameDelay = ScanInt(*delay, res->m_animInfo.m_frameDelay);
        if (const std::string* delay = Attribute(element, "begindelay"))
            beginDelay = ScanInt(*delay, 0);
        if (const std::string* delay = Attribute(element, "enddelay"))
            endDelay = ScanInt(*delay, 0);
        if (const std::string* list = Attribute(element, "perframedelay"))
            ParseIntList(*list, res->m_animInfo.m_perFrameDelay);
        if (const std::string* list = Attribute(element, "framemap")) {
            ParseIntList(*list, res->m_animInfo.m_frameMap);
            // Each entry names a cell of the sheet.
            const int32_t cells = res->m_rows * res->m_cols;
            // Both counts are at most 4096, so their product is at most 16,777,216 and fits
            // int32_t. With 2 rows and 3 columns entries 0 to 5 pass and 6 is refused.
            for (int32_t cell : res->m_animInfo.m_frameMap) {
                if (cell < 0 || cell >= cells)
                    return Fail("Invalid frame map.");
            }
        }
        // Comes last because it works on the delays and the frame map read above.
        res->m_animInfo.BuildFrameMap(frames, beginDelay, endDelay);
    }
    return true;
}

bool ResourceManager::ParseFontResource(XmlElement& element)
{
    auto* res = new FontRes;
    if (!ParseCommonResource(element, res, m_fontMap))
        return FinishParse(*this, res, false);
    if (const std::string* image = Attribute(element, "image"))
        res->m_imagePath = *image;
    if (const std::string* tags = Attribute(element, "tags"))
        res->m_tags = *tags;
    if (StartsWith(res->m_path, kSysFontPrefix)) {
        res->m_sysFont = true;
        const std::string* size = Attribute(element, "size");
        // A missing or unreadable size becomes 0 and is refused below with the negative ones.
        res->m_size = size ? ScanInt(*size, 0) : 0;
        if (res->m_size <= 0)
            return Fail("SysFont needs point size");
        res->m_bold = Has(element, "bold");
        res->m_italic = Has(element, "italic");
        res->m_shadow = Has(element, "shadow");
        res->m_underline = Has(element, "underline");
    }
    return true;
}

// The values hold for the elements that follow, until another SetDefaults replaces them; a new
// prefix or folder is not appended to the old one. An attribute that is left out keeps its current
// value.
bool ResourceManager::ParseSetDefaults(XmlElement& element)
{
    if (const std::string* path = Attribute(element, "path")) {
        // An empty folder stays empty: "/" in front would make every path absolute.
        const std::string folder = RemoveTrailingSlash(*path);
        m_defaultPath = folder.empty() ? std::string() : folder + "/";
    }
    if (const std::string* prefix = Attribute(element, "idprefix"))
        m_defaultIdPrefix = *prefix;
    return true;
}

// Reads the inside of a group: the caller must have consumed the group's start tag and set
// m_curResGroup, since each record is filed under that name. Returns true at the group's end tag
// and false at the first error.
bool ResourceManager::ParseResources()
{
    if (!m_xMLParser)
        return Fail("No resource list.");
    XmlElement element;
    for (;;) {
        if (!m_xMLParser->NextElement(element)) {
            // NextElement returns false both for a syntax error and at the end of the data, so the
            // parser is asked which of the two it was.
            if (m_xMLParser->HasFailed())
                return Fail(m_xMLParser->GetErrorText());
            return Fail("Unexpected end of resource list.");
        }
        if (element.m_type == XmlElement::TYPE_START) {
            const std::string name = element.m_value;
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
            // A resource element holds nothing: its end must follow its start at once, and text or
            // a nested element is an error. As this end is consumed here, an end tag seen by the
            // loop itself can only close the group.
            if (!m_xMLParser->NextElement(end) || end.m_type != XmlElement::TYPE_END)
                return Fail("Unexpected element found.");
        } else if (element.m_type == XmlElement::TYPE_TEXT) {
            return Fail("Element Not Expected '" + element.m_value + "'");
        } else if (element.m_type == XmlElement::TYPE_END) {
            return true;
        }
    }
}

// Just the loaded data goes; the records stay in the maps and in the group's list, so the group
// can be loaded again without parsing.
void ResourceManager::DeleteResources(const std::string& group)
{
    DeleteResourcesInMap(m_imageMap, group);
    DeleteResourcesInMap(m_soundMap, group);
    DeleteResourcesInMap(m_fontMap, group);
    m_loadedGroups.erase(group);
}

void ResourceManager::DeleteResourcesInMap(ResMap& map, const std::string& group)
{
    for (auto& [id, res] : map) {
        if (group.empty() || res->m_resGroup == group)
            res->DeleteResource();
    }
}

// Fetches the image through the application's shared images, merges separate alpha pictures into
// it, then applies the record's storage options. The image may already be in use through another
// record, and created tells whether this call made it.
bool ResourceManager::LoadImageResource(ImageRes* res)
{
    if (!m_app)
        return Fail(FormatString("Failed to load image: %s", res->m_path.c_str()));
    bool created = false;
    // This is a setting of the whole image library, so it is put back right after the load;
    // otherwise one record's colour would carry over to the next image.
    ImageLib::AlphaImageColor = res->m_alphaColor;
    SharedImageHandle handle = m_app->GetSharedImage(res->m_path, res->m_variant, created);
    ImageLib::AlphaImageColor = kDefaultAlphaImageColor;
    Image* image = handle.GetImage();
    if (!image)
        return Fail(FormatString("Failed to load image: %s", res->m_path.c_str()));
    auto* memory = dynamic_cast<MemoryImage*>(image);

    // Alpha is merged just into a newly made image; one that existed before keeps the alpha it
    // has.
    if (created && memory) {
        if (!res->m_alphaImage.empty()) {
            std::unique_ptr<ImageLib::Image> alpha(ImageLib::LoadImageFile(res->m_alphaImage));
            if (!alpha)
                return Fail(FormatString("Failed to load image: %s", res->m_alphaImage.c_str()));
            // The loop below uses one index for both pictures, so they must be of equal size.
            if (alpha->m_width != memory->m_width || alpha->m_height != memory->m_height)
                return Fail(FormatString("AlphaImage size mismatch between %s and %s", res->m_path.c_str(),
                                         res->m_alphaImage.c_str()));
            uint32_t* bits = memory->GetBits();
            const uint32_t* alphaBits = alpha->GetBits();
            if (bits) {
                // The mask's lowest byte becomes the alpha: pixel 00336699 with mask FF808080
                // becomes 80336699. The shift pushes the mask's other bytes out.
                for (size_t i = 0; i < memory->GetPixelCount(); ++i)
                    bits[i] = (bits[i] & 0x00FFFFFF) | (alphaBits[i] << 24);
                memory->BitsChanged();
            }
        }
        if (!res->m_alphaGridImage.empty()) {
            std::unique_ptr<ImageLib::Image> grid(ImageLib::LoadImageFile(res->m_alphaGridImage));
            if (!grid)
                return Fail(FormatString("Failed to load image: %s", res->m_alphaGridImage.c_str()));
            // The grid picture covers one cell and is repeated over all of them. The division
            // rounds down: a sheet 100 wide with 3 columns has cells of 33, and its last pixel
            // column keeps its alpha.
            const int32_t cellWidth = memory->m_width / res->m_cols;
            const int32_t cellHeight = memory->m_height / res->m_rows;
            if (grid->m_width != cellWidth || grid->m_height != cellHeight)
                return Fail(FormatString("GridAlphaImage size mismatch between %s and %s", res->m_path.c_str(),
                                         res->m_alphaGridImage.c_str()));
            uint32_t* bits = memory->GetBits();
            if (bits) {
                for (int32_t row = 0; row < res->m_rows; ++row) {
                    for (int32_t col = 0; col < res->m_cols; ++col) {
                        for (int32_t y = 0; y < cellHeight; ++y) {
                            uint32_t* out = bits + static_cast<size_t>(row * cellHeight + y) * memory->m_width +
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

    // Follows the alpha merge, so that it works on the final pixels.
    if (memory)
        memory->CommitBits();
    // The record takes a reference of its own before the local handle's goes at return. On the
    // failing returns above it has taken none and still counts as not loaded.
    res->m_image = handle;
    if (memory) {
        memory->m_purgeBits = res->m_purgeBits;
        if (res->m_dDSurface) {
            memory->CommitBits();
            // An image with alpha is left off the display surface. For the others purging is
            // switched on whatever the nobits attributes said.
            if (!memory->HasAlpha()) {
                m_app->SetWantDisplaySurface(memory);
                memory->m_purgeBits = true;
            }
        }
        if (res->m_palletize) {
            // With display data present the palette is merely asked for by a flag; otherwise the
            // pixels are converted at once.
            if (m_app->HasDisplayData(memory))
                memory->m_wantPal = true;
            else
                memory->ConvertToPalette();
        }
        if (res->m_a4R4G4B4)
            memory->m_d3DFlags |= D3DIMAGEFLAG_A4R4G4B4;
        if (res->m_a8R8G8B8)
            memory->m_d3DFlags |= D3DIMAGEFLAG_A8R8G8B8;
        if (res->m_minimizeSubdivisions)
            memory->m_d3DFlags |= D3DIMAGEFLAG_MINSUBDIVIDE;
    }
    // The image gets its own copy, so the record keeps its description for another load.
    if (res->m_animInfo.m_animType != ImageAnimInfo::AnimType_None)
        image->m_animInfo = std::make_unique<ImageAnimInfo>(res->m_animInfo);
    image->m_numRows = res->m_rows;
    image->m_numCols = res->m_cols;
    // Comes after the palette step and the other work on the picture, as that needs the pixels in
    // memory.
    if (memory && memory->m_purgeBits)
        memory->PurgeBits();
    ResourceLoadedHook(res);
    return true;
}

bool ResourceManager::LoadSoundResource(SoundRes* res)
{
    ResourceSoundServices* sound = m_app ? m_app->GetSoundServices() : nullptr;
    // Missing sound services give -1 too and so end in the same error as a full set of ids.
    const int32_t id = sound ? sound->GetFreeSoundId() : -1;
    if (id < 0)
        return Fail("Out of free sound ids");
    if (!sound->LoadSound(id, res->m_path))
        return Fail(FormatString("Failed to load sound: %s", res->m_path.c_str()));
    // A negative volume or a pan of 0 leaves the sound's base setting untouched.
    if (res->m_volume >= 0)
        sound->SetBaseVolume(id, res->m_volume);
    if (res->m_panning != 0)
        sound->SetBasePan(id, res->m_panning);
    // Stored only after the load succeeded, so that a failed sound keeps -1 and does not pass for
    // loaded.
    res->m_soundId = id;
    res->m_soundServices = sound;
    ResourceLoadedHook(res);
    return true;
}

// The path decides the kind: "!sys:" makes a system font, "!ref:" copies a font already loaded,
// and anything else names the data of an ImageFont. The local pointers own font and image until
// the end, so each failing return frees them and leaves the record empty.
bool ResourceManager::LoadFontResource(FontRes* res)
{
    std::unique_ptr<Font> font;
    std::unique_ptr<Image> image;
    if (res->m_sysFont) {
        auto sysFont = std::make_unique<SysFont>();
        VyrnAppBase* app = m_app ? m_app->GetVyrnApp() : nullptr;
        sysFont->Init(app, res->m_path.substr(std::char_traits<char>::length(kSysFontPrefix)), res->m_size, 0, res->m_bold,
                      res->m_italic, res->m_underline, true);
        sysFont->m_drawShadow = res->m_shadow;
        font = std::move(sysFont);
    } else if (StartsWith(res->m_path, kRefFontPrefix)) {
        const std::string id = res->m_path.substr(std::char_traits<char>::length(kRefFontPrefix));
        const auto it = m_fontMap.find(id);
        // The search covers the fonts of all groups, but the one named must be loaded by now: a
        // record whose m_font is still null counts as not found.
        Font* other = it == m_fontMap.end() ? nullptr : static_cast<FontRes*>(it->second)->m_font;
        if (!other)
            return Fail("Ref font not found: " + id);
        font.reset(other->Duplicate());
    } else {
        if (!res->m_imagePath.empty()) {
            image.reset(m_app ? m_app->CreateImageFromFile(res->m_imagePath, false) : nullptr);
            if (!image)
                return Fail(FormatString("Failed to load image: %s", res->m_imagePath.c_str()));
            // The font receives a plain pointer; ownership stays with image and passes to the
            // record at the end.
            font = std::make_unique<ImageFont>(image.get(), res->m_path);
        } else {
            FontAppServices* fontApp = m_app ? m_app->GetFontApp() : nullptr;
            if (!fontApp)
                return Fail(FormatString("Failed to load font: %s", res->m_path.c_str()));
            font = std::make_unique<ImageFont>(fontApp, res->m_path);
        }
        auto* imageFont = static_cast<ImageFont*>(font.get());
        std::string tags = res->m_tags;
        size_t at = 0;
        // Splits the tags at commas and blanks. "big, red" gives "big" from 0 to 3, skips to 5 and
        // takes "red" to the end; at is then npos, the next search finds nothing and the loop
        // stops.
        while ((at = tags.find_first_not_of(", \r\n\t", at)) != std::string::npos) {
            const size_t end = tags.find_first_of(", \r\n\t", at);
            imageFont->AddTag(tags.substr(at, end == std::string::npos ? std::string::npos : end - at));
            at = end;
        }
        // Called once all tags have been added.
        imageFont->Prepare();
    }
    // Neither Init nor the constructors return a result, so failure shows only in the state of the
    // font.
    if (!FontLoaded(font.get()))
        return Fail(FormatString("Failed to load font: %s", res->m_path.c_str()));
    res->m_font = font.release();
    res->m_image = image.release();
    ResourceLoadedHook(res);
    return true;
}

// Loads at most one record per call. True means that one was loaded; false means either that the
// group is done or that something failed, and m_hasFailed tells which.
bool ResourceManager::LoadNextResource()
{
    if (m_hasFailed || !m_curResGroupList)
        return false;
    while (m_curResGroupListItr != m_curResGroupList->end()) {
        // The iterator moves on before the load, so it has already passed the record if that load
        // fails.
        BaseRes* res = *m_curResGroupListItr++;
        // "!program" records have no file to load, and loaded ones are left as they are. Both are
        // passed over within the same call, so a false result still means the end or an error.
        if (StartsWith(res->m_path, kProgramPrefix) || IsLoaded(res))
            continue;
        switch (res->m_type) {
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

// Must come before LoadNextResource. It forgets an earlier error and also changes m_curResGroup,
// under which parsed records are filed. An unknown name gets an empty list, so loading it succeeds
// with nothing done.
void ResourceManager::StartLoadingGroup(const std::string& group)
{
    m_error.clear();
    m_hasFailed = false;
    m_curResGroup = group;
    m_curResGroupList = &m_resGroupMap[group];
    m_curResGroupListItr = m_curResGroupList->begin();
}

bool ResourceManager::LoadGroup(const std::string& group)
{
    StartLoadingGroup(group);
    while (LoadNextResource()) {
    }
    // The loop ends in the same way on success and on failure; only a group without errors is
    // noted as loaded.
    if (m_hasFailed)
        return false;
    m_loadedGroups.insert(group);
    return true;
}

// Throws for an unknown id and for a record that is not loaded. The exception is a "!program"
// record while m_allowMissingProgramResources is set, which gives an empty handle. A returned
// handle is a copy and keeps its own count on the image.
SharedImageHandle ResourceManager::GetImageOrThrow(const std::string& id)
{
    const auto it = m_imageMap.find(id);
    if (it != m_imageMap.end()) {
        auto* res = static_cast<ImageRes*>(it->second);
        if (res->m_image.GetImage())
            return res->m_image;
        if (res->m_fromProgram && m_allowMissingProgramResources)
            return SharedImageHandle();
    }
    throw ResourceManagerException(FormatString("Image resource not found: %s", id.c_str()));
}

// Follows the same rules, with -1 for an allowed missing sound; callers must test for it when that
// setting is on.
int32_t ResourceManager::GetSoundOrThrow(const std::string& id)
{
    const auto it = m_soundMap.find(id);
    if (it != m_soundMap.end()) {
        auto* res = static_cast<SoundRes*>(it->second);
        if (res->m_soundId != -1)
            return res->m_soundId;
        if (res->m_fromProgram && m_allowMissingProgramResources)
            return -1;
    }
    throw ResourceManagerException(FormatString("Sound resource not found: %s", id.c_str()));
}

// The font remains the record's property: callers must not delete it, and the pointer is valid
// only until the group's resources are deleted. Null stands for an allowed missing font.
Font* ResourceManager::GetFontOrThrow(const std::string& id)
{
    const auto it = m_fontMap.find(id);
    if (it != m_fontMap.end()) {
        auto* res = static_cast<FontRes*>(it->second);
        if (res->m_font)
            return res->m_font;
        if (res->m_fromProgram && m_allowMissingProgramResources)
            return nullptr;
    }
    throw ResourceManagerException(FormatString("Font resource not found: %s", id.c_str()));
}

} // namespace Vyrn
