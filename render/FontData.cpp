/*
 * Fills the layers, character records and character map of an image font, from a command
 * descriptor or a plain width list. Load sets the error header and source path, then the base
 * parser passes commands to HandleCommand, which checks the argument count, then the arguments,
 * then changes a define or a layer. Layers sit in a list and are found by upper-cased name through
 * a map of pointers, so a layer must be created before a command names it. A failed command
 * reports through Error, whose false ends the loading. LoadWidthList builds one layer instead;
 * m_bLoaded bars both ways once one has succeeded.
 */
#include "render/FontData.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>

#include "core/VyrnUtil.h"
#include "platform/FileSystem.h"
#include "render/MemoryImage.h"

namespace Vyrn {

namespace {

const char* const kBadParameter = "Invalid Paramater Type";

// The cast is unchecked, so the element must be a token; callers test m_bIsList first.
const std::string& TokenOf(const DataElement* element)
{
    return static_cast<const SingleDataElement*>(element)->m_strValue;
}

// The integers of an already resolved list, without looking names up again.
bool IntsOf(const DataElement* element, std::vector<int32_t>& out)
{
    // Callers reuse one vector for many lists, so old numbers must go first. After a failure it
    // holds the numbers read up to the bad item.
    out.clear();
    if (!element->m_bIsList)
        return false;
    for (const auto& item : static_cast<const ListDataElement*>(element)->m_elements) {
        int value = 0;
        if (item->m_bIsList || !StringToInt(TokenOf(item.get()), value))
            return false;
        out.push_back(value);
    }
    return true;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// One entry of a character list: a single 8-bit character, or (where allowed) a 16-bit code written
// in hexadecimal from the third character on ("0x4E2D"). Entries that carry no such code are refused.
bool ParseCharEntry(const std::string& entry, bool allowWide, uint16_t& code)
{
    // A single character stands for itself even when it is a digit: "7" gives code 0x37, not 7.
    if (entry.size() == 1) {
        code = static_cast<unsigned char>(entry[0]);
        return true;
    }
    if (!allowWide || entry.size() < 3)
        return false;
    uint32_t value = 0;
    // The first two characters are skipped without being looked at. "0x4E2D" reads the digits 4,
    // E, 2, D and gives 0x4E2D; of longer numbers the low 16 bits remain.
    for (size_t i = 2; i < entry.size(); ++i) {
        const int digit = HexDigit(entry[i]);
        if (digit < 0)
            return false;
        value = (value << 4) | static_cast<uint32_t>(digit);
    }
    code = static_cast<uint16_t>(value & 0xFFFF);
    return true;
}

// Codes below 0x100 share the narrow table however they were written, so "A" and "0x41" reach the
// same record. Higher codes go to the pages, which are made on demand.
FontLayerChar& CharRecord(FontLayer& layer, uint16_t code)
{
    return code < 0x100 ? layer.m_charData[code] : layer.WideChar(code);
}

// A fraction of a colour channel times 255, truncated; false when it cannot be an int.
bool FractionToChannel(double fraction, int32_t& channel)
{
    const double value = fraction * 255.0;
    // Converting a double outside the int range is undefined, so it is refused first. The bounds
    // are one wider than int because the cast truncates toward zero, and the negated test also
    // refuses NaN, for which both comparisons are false. 0.5 gives 127.5 and so 127.
    if (!(value > static_cast<double>(INT_MIN) - 1.0 && value < static_cast<double>(INT_MAX) + 1.0))
        return false;
    channel = static_cast<int32_t>(value);
    return true;
}

} // namespace

// ---- Application services ----

ImageAppServices* FontAppServices::GetImageApp() { return gImageApp; }

Image* FontAppServices::CopyImageRect(const Rect& rect, Image* source)
{
    return CopyMemoryImageRect(GetImageApp(), rect, source);
}

// Gives a new image of the full size of rect, or null when the source is not a memory image or a
// side is negative. When either image has no bits, the new image is still returned, with nothing
// copied.
Image* CopyMemoryImageRect(ImageAppServices* app, const Rect& rect, Image* source)
{
    auto* memory = dynamic_cast<MemoryImage*>(source);
    if (!memory || rect.m_width < 0 || rect.m_height < 0)
        return nullptr;
    const uint32_t* bits = memory->GetBits();
    auto* copy = new MemoryImage(app);
    copy->Create(rect.m_width, rect.m_height);
    uint32_t* out = copy->GetBits();
    if (bits && out) {
        // Only the part of rect inside the source is read, and it keeps its place in the copy.
        // With rect (-2, 0, 10, 4) on an 8 by 8 source, the part is (0, 0, 8, 4) and each row
        // lands from column 2 of the copy.
        const Rect part = Rect::Intersection(rect, Rect(0, 0, memory->m_width, memory->m_height));
        for (int32_t y = part.m_y; y < part.m_y + part.m_height; ++y) {
            const uint32_t* from = bits + static_cast<size_t>(y) * static_cast<size_t>(memory->m_width) + part.m_x;
            uint32_t* to = out + static_cast<size_t>(y - rect.m_y) * static_cast<size_t>(rect.m_width) +
                           (part.m_x - rect.m_x);
            std::memcpy(to, from, static_cast<size_t>(part.m_width) * sizeof(uint32_t));
        }
        copy->BitsChanged();
    }
    return copy;
}

// ---- Layers ----

FontLayer::FontLayer(FontData* owner) : m_pFontData(owner) {}

// Written out by hand because the wide pages are held by unique_ptr and rule out an implicit copy;
// they are not taken over. A member added to the layer must be added here too, or copies will
// start with its default.
FontLayer::FontLayer(const FontLayer& other)
    : m_pFontData(other.m_pFontData),
      m_requiredTags(other.m_requiredTags),
      m_excludedTags(other.m_excludedTags),
      m_colorMult(other.m_colorMult),
      m_colorAdd(other.m_colorAdd),
      m_image(other.m_image),
      m_iDrawMode(other.m_iDrawMode),
      m_iOffsetX(other.m_iOffsetX),
      m_iOffsetY(other.m_iOffsetY),
      m_iSpacing(other.m_iSpacing),
      m_iMinPointSize(other.m_iMinPointSize),
      m_iMaxPointSize(other.m_iMaxPointSize),
      m_iPointSize(other.m_iPointSize),
      m_iAscent(other.m_iAscent),
      m_iAscentPadding(other.m_iAscentPadding),
      m_iHeight(other.m_iHeight),
      m_iDefaultHeight(other.m_iDefaultHeight),
      m_iLineSpacingOffset(other.m_iLineSpacingOffset),
      m_iBaseOrder(other.m_iBaseOrder)
{
    // Arrays cannot be copied in the initialiser list, so the 256 narrow records, with their
    // kerning, are assigned here.
    std::copy(std::begin(other.m_charData), std::end(other.m_charData), std::begin(m_charData));
}

FontLayer::~FontLayer() = default;

FontLayerChar& FontLayer::WideChar(uint16_t code)
{
    // The high byte picks the page and the low byte the slot: 0x4E2D is slot 0x2D of page 0x4E.
    // Asking for a code creates its page, even when the caller only wants to read; a reference
    // stays good because pages are never resized here.
    std::unique_ptr<FontLayerChar[]>& page = m_pages[code >> 8];
    if (!page)
        page = std::make_unique<FontLayerChar[]>(256);
    return page[code & 0xFF];
}

// ---- Font data ----

FontData::FontData()
{
    // Each character starts out mapped to itself; SETCHARMAP and the case fallback of
    // LoadWidthList change single entries later.
    for (int i = 0; i < 256; ++i)
        m_charMap[i] = static_cast<uint8_t>(i);
}

FontData::~FontData() = default;

bool FontData::Load(FontAppServices* app, const std::string& path)
{
    // False means only that data was loaded before. A descriptor that fails still gives true, so
    // the outcome has to be read from m_bLoaded.
    if (m_bLoaded)
        return false;
    m_pApp = app;
    m_strCommand.clear();
    // The header and the path must be set before LoadDescriptor runs: Error puts the header before
    // its messages, and LAYERSETIMAGE looks for images relative to the path.
    m_strErrorHeader = "Font Descriptor Error in " + path + "\r\n";
    m_strSourcePath = path;
    m_bLoaded = LoadDescriptor(path);
    return true;
}

bool FontData::Error(const std::string& text)
{
    DescParser::Error(text);
    // Without an application the text is only stored. The result is false on both ways out, so a
    // command can report and fail in one return statement.
    if (!m_pApp)
        return false;
    std::string message = m_strErrorHeader + text;
    // The line number and command text are added only while there is a command to show; Load
    // clears m_strCommand so that an old one cannot appear.
    if (!m_strCommand.empty())
        message += FormatString(" on Line %d:\r\n\r\n", m_iCommandLine) + m_strCommand;
    m_pApp->Popup(message);
    return false;
}

FontLayer* FontData::AddLayer(const std::string& name, const FontLayer* source)
{
    // The map, and commands at work, hold plain pointers to the stored layers, so the container
    // must not move its elements when it grows. A name already in the map would be redirected to
    // the new layer, which is why the create commands test for it first.
    if (source)
        m_fontLayerList.emplace_back(*source);
    else
        m_fontLayerList.emplace_back(this);
    FontLayer* layer = &m_fontLayerList.back();
    m_fontLayerMap[name] = layer;
    return layer;
}

bool FontData::GetLayer(const DataElement* value, FontLayer*& layer)
{
    if (value->m_bIsList)
        return false;
    // An unknown name is reported here; a list is refused silently and left to the caller to
    // report.
    const auto it = m_fontLayerMap.find(ToUpper(TokenOf(value)));
    if (it == m_fontLayerMap.end())
        return Error("Undefined Layer");
    layer = it->second;
    return true;
}

bool FontData::DataToColor(const DataElement* value, Color& color)
{
    int packed = 0;
    // A single integer is packed as alpha, red, green, blue from the top byte down. Alpha 0 is
    // taken as not given and becomes 255: 16744448 (0xFF8000) gives red 255, green 128, blue 0,
    // alpha 255. Full transparency therefore needs the form with four fractions.
    if (!value->m_bIsList && StringToInt(TokenOf(value), packed)) {
        const uint32_t argb = static_cast<uint32_t>(packed);
        const int32_t alpha = static_cast<int32_t>(argb >> 24);
        color = Color(static_cast<int32_t>((argb >> 16) & 0xFF), static_cast<int32_t>((argb >> 8) & 0xFF),
                      static_cast<int32_t>(argb & 0xFF), alpha == 0 ? 255 : alpha);
        return true;
    }
    std::vector<double> fractions;
    if (!ResolveToDoubles(value, fractions) || fractions.size() != 4)
        return false;
    // Collected in a local first, so the caller's colour is untouched when a later channel fails.
    // The order is red, green, blue, alpha: (1, 0.5, 0, 1) gives 255, 127, 0, 255.
    Color result;
    if (!FractionToChannel(fractions[0], result.m_red) || !FractionToChannel(fractions[1], result.m_green) ||
        !FractionToChannel(fractions[2], result.m_blue) || !FractionToChannel(fractions[3], result.m_alpha))
        return false;
    color = result;
    return true;
}

bool FontData::HandleCommand(ListDataElement* command)
{
    const std::string name = ToUpper(TokenOf(command->At(0)));
    // The command must hold at least its name, or this would wrap around to a huge count. The name
    // is not counted, and arg(0) is the first value after it; arg does no range check, so each
    // command compares argc before using it.
    const size_t argc = command->Size() - 1;
    auto arg = [&](size_t i) { return command->At(i + 1); };

    // Argument readers: false when the argument is not of the kind.
    auto nameArg = [&](size_t i, std::string& out) {
        if (arg(i)->m_bIsList)
            return false;
        out = ToUpper(TokenOf(arg(i)));
        return true;
    };
    // Reads the token itself without looking up defines, so a defined name is not accepted here,
    // unlike in the list arguments. The output changes only on success.
    auto intArg = [&](size_t i, int32_t& out) {
        int value = 0;
        if (arg(i)->m_bIsList || !StringToInt(TokenOf(arg(i)), value))
            return false;
        out = value;
        return true;
    };
    auto stringArg = [&](size_t i, std::string& out) {
        if (arg(i)->m_bIsList)
            return false;
        // A name that stands for a list has to be caught here, since ResolveToString would turn it
        // into "", which looks the same as a real empty text.
        const DataElement* named = Dereference(TokenOf(arg(i)));
        if (named && named->m_bIsList)
            return false;
        out = ResolveToString(arg(i));
        return true;
    };
    auto layerArg = [&](size_t i, FontLayer*& out) { return GetLayer(arg(i), out); };
    auto wrongCount = [&](size_t expected) { return argc != expected; };

    // The commands that set one integer of a layer.
    static const std::map<std::string, int32_t FontLayer::*> kLayerInts = {
        {"LAYERSETPOINTSIZE", &FontLayer::m_iPointSize},
        {"LAYERSETHEIGHT", &FontLayer::m_iHeight},
        {"LAYERSETASCENT", &FontLayer::m_iAscent},
        {"LAYERSETASCENTPADDING", &FontLayer::m_iAscentPadding},
        {"LAYERSETLINESPACINGOFFSET", &FontLayer::m_iLineSpacingOffset},
        {"LAYERSETSPACING", &FontLayer::m_iSpacing},
        {"LAYERSETBASEORDER", &FontLayer::m_iBaseOrder},
    };
    // These commands differ only in the member they write, so one branch serves them all, and
    // another such command needs just a row in the table.
    if (const auto it = kLayerInts.find(name); it != kLayerInts.end()) {
        if (wrongCount(2))
            return Error("Invalid Number of Parameters");
        FontLayer* layer = nullptr;
        int32_t value = 0;
        if (!layerArg(0, layer) || !intArg(1, value))
            return Error(kBadParameter);
        layer->*(it->second) = value;
        return true;
    }

    if (name == "DEFINE") {
        if (wrongCount(2))
            return Error("Invalid Number of Parameters");
        std::string defineName;
        // A name starting with a digit, a sign or a quote is refused because such a token stands
        // for itself and would not be looked up.
        if (!nameArg(0, defineName) || IsLiteralToken(defineName))
            return Error(kBadParameter);
        const DataElement* value = arg(1);
        std::unique_ptr<DataElement> stored;
        // Names inside a list are replaced now, so redefining them later does not change this
        // value. ResolveList reports its own failures, hence the plain false.
        if (value->m_bIsList) {
            auto list = std::make_unique<ListDataElement>();
            if (!ResolveList(static_cast<const ListDataElement*>(value), list.get()))
                return false;
            stored = std::move(list);
        } else if (const DataElement* named = Dereference(TokenOf(value))) {
            // The defines own their values, so a copy is needed. It is made before the store,
            // which keeps a define that names itself working although storing deletes the earlier
            // value.
            stored.reset(named->Duplicate());
        } else {
            stored.reset(value->Duplicate());
        }
        // Ownership passes with the call: StoreDefine deletes the value itself when it refuses it.
        return StoreDefine(defineName, stored.release());
    }

    if (name == "CREATEHORZSPANRECTLIST") {
        if (wrongCount(3))
            return Error("Invalid Number of Parameters");
        std::string listName;
        std::vector<int32_t> rect;
        std::vector<int32_t> widths;
        if (!nameArg(0, listName) || !ResolveToInts(arg(1), rect) || rect.size() != 4 ||
            !ResolveToInts(arg(2), widths))
            return Error(kBadParameter);
        auto list = std::make_unique<ListDataElement>();
        // Turns a start rectangle and widths into cells standing side by side. (10, 0, 99, 20)
        // with widths (5, 7) gives (10, 0, 5, 20) and (15, 0, 7, 20); the third number is not
        // used. The sum is unsigned because signed overflow would be undefined.
        uint32_t x = static_cast<uint32_t>(rect[0]);
        for (int32_t width : widths) {
            auto* cell = new ListDataElement();
            for (int32_t v : {static_cast<int32_t>(x), rect[1], width, rect[3]})
                cell->Add(new SingleDataElement(FormatString("%d", v)));
            list->Add(cell);
            x += static_cast<uint32_t>(width);
        }
        return StoreDefine(listName, list.release());
    }

    if (name == "SETDEFAULTPOINTSIZE") {
        if (wrongCount(1))
            return Error("Invalid Number of Parameters");
        if (!intArg(0, m_iDefaultPointSize))
            return Error(kBadParameter);
        return true;
    }

    if (name == "SETCHARMAP") {
        if (wrongCount(2))
            return Error("Invalid Number of Parameters");
        std::vector<std::string> from;
        std::vector<std::string> to;
        if (!ResolveToStrings(arg(0), from) || !ResolveToStrings(arg(1), to))
            return Error(kBadParameter);
        if (from.size() != to.size())
            return Error("List Size Mismatch");
        bool allGood = true;
        for (size_t i = 0; i < from.size(); ++i) {
            // A bad pair is skipped and the rest still applied; the command fails only after the
            // loop, with the good pairs in place.
            if (from[i].size() != 1 || to[i].size() != 1) {
                allGood = false;
                continue;
            }
            m_charMap[static_cast<unsigned char>(from[i][0])] = static_cast<uint8_t>(to[i][0]);
        }
        return allGood ? true : Error(kBadParameter);
    }

    if (name == "CREATELAYER" || name == "CREATELAYERFROM") {
        const bool copy = name == "CREATELAYERFROM";
        if (wrongCount(copy ? 2 : 1))
            return Error("Invalid Number of Parameters");
        std::string layerName;
        FontLayer* source = nullptr;
        if (!nameArg(0, layerName) || (copy && !layerArg(1, source)))
            return Error(kBadParameter);
        // Tested after the source was looked up and before anything is added, so a repeated name
        // leaves the existing layer as it was.
        if (m_fontLayerMap.count(layerName))
            return Error("Layer Already Exists");
        AddLayer(layerName, source);
        return true;
    }

    if (name == "LAYERREQUIRETAGS" || name == "LAYEREXCLUDETAGS") {
        if (wrongCount(2))
            return Error("Invalid Number of Parameters");
        FontLayer* layer = nullptr;
        std::vector<std::string> tags;
        if (!layerArg(0, layer) || !ResolveToStrings(arg(1), tags))
            return Error(kBadParameter);
        // Tags are appended, so repeated commands add up instead of replacing each other, and a
        // tag given twice is stored twice.
        std::vector<std::string>& list = name == "LAYERREQUIRETAGS" ? layer->m_requiredTags : layer->m_excludedTags;
        for (const std::string& tag : tags)
            list.push_back(ToUpper(tag));
        return true;
    }

    if (name == "LAYERPOINTRANGE") {
        if (wrongCount(3))
            return Error("Invalid Number of Parameters");
        FontLayer* layer = nullptr;
        int32_t minimum = 0;
        int32_t maximum = 0;
        if (!layerArg(0, layer) || !intArg(1, minimum) || !intArg(2, maximum))
            return Error(kBadParameter);
        layer->m_iMinPointSize = minimum;
        layer->m_iMaxPointSize = maximum;
        return true;
    }

    if (name == "LAYERSETIMAGE") {
        if (wrongCount(2))
            return Error("Invalid Number of Parameters");
        FontLayer* layer = nullptr;
        std::string file;
        if (!layerArg(0, layer) || !stringArg(1, file))
            return Error(kBadParameter);
        // The file name is taken relative to the folder of the descriptor.
        const std::string path = ResolvePath(GetDirectoryPart(m_strSourcePath), file);
        bool created = false;
        SharedImageHandle image;
        if (m_pApp)
            image = m_pApp->GetSharedImage(path, "", created);
        if (!image.GetImage())
            return Error("Failed to Load Image");
        // Only an image reported as newly created is converted; one that was shared already may be
        // in use elsewhere and is left alone.
        if (created) {
            if (auto* memory = dynamic_cast<MemoryImage*>(image.GetImage()))
                memory->ConvertToPalette();
        }
        layer->m_image = image;
        return true;
    }

    if (name == "LAYERSETDRAWMODE") {
        if (wrongCount(2))
            return Error("Invalid Number of Parameters");
        FontLayer* layer = nullptr;
        int32_t mode = 0;
        if (!layerArg(0, layer) || !intArg(1, mode) || (mode != 0 && mode != 1))
            return Error(kBadParameter);
        layer->m_iDrawMode = mode;
        return true;
    }

    if (name == "LAYERSETCOLORMULT" || name == "LAYERSETCOLORADD") {
        if (wrongCount(2))
            return Error("Invalid Number of Parameters");
        FontLayer* layer = nullptr;
        Color color;
        if (!layerArg(0, layer) || !DataToColor(arg(1), color))
            return Error(kBadParameter);
        (name == "LAYERSETCOLORMULT" ? layer->m_colorMult : layer->m_colorAdd) = color;
        return true;
    }

    if (name == "LAYERSETOFFSET") {
        if (wrongCount(2))
            return Error("Invalid Number of Parameters");
        FontLayer* layer = nullptr;
        std::vector<int32_t> offset;
        if (!layerArg(0, layer) || !ResolveToInts(arg(1), offset) || offset.size() != 2)
            return Error(kBadParameter);
        layer->m_iOffsetX = offset[0];
        layer->m_iOffsetY = offset[1];
        return true;
    }

    // The commands that pair a character list with a list of values.
    if (name == "LAYERSETCHARWIDTHS" || name == "LAYERSETCHARORDERS" || name == "LAYERSETKERNINGPAIRS") {
        if (wrongCount(3))
            return Error("Invalid Number of Parameters");
        FontLayer* layer = nullptr;
        std::vector<std::string> chars;
        std::vector<int32_t> values;
        if (!layerArg(0, layer) || !ResolveToStrings(arg(1), chars) || !ResolveToInts(arg(2), values))
            return Error(kBadParameter);
        if (chars.size() != values.size())
            return Error("List Size Mismatch");
        bool allGood = true;
        for (size_t i = 0; i < chars.size(); ++i) {
            if (name == "LAYERSETKERNINGPAIRS") {
                if (chars[i].size() != 2) {
                    allGood = false;
                    continue;
                }
                // Kerning is kept with the first character of the pair, indexed by the second, so
                // "AV" writes entry 'V' of the record of 'A'.
                FontLayerChar& first = layer->m_charData[static_cast<unsigned char>(chars[i][0])];
                // Only the low byte is kept and read as signed, which gives a range of -128 to
                // 127: -3 stays -3, while 254 becomes -2.
                first.m_kerningOffsets[static_cast<unsigned char>(chars[i][1])] =
                    static_cast<int8_t>(static_cast<uint8_t>(values[i] & 0xFF));
                continue;
            }
            uint16_t code = 0;
            // Wide codes are accepted for widths only; an order entry must be a single character.
            if (!ParseCharEntry(chars[i], name == "LAYERSETCHARWIDTHS", code)) {
                allGood = false;
                continue;
            }
            FontLayerChar& record = CharRecord(*layer, code);
            (name == "LAYERSETCHARWIDTHS" ? record.m_iWidth : record.m_iOrder) = values[i];
        }
        return allGood ? true : Error(kBadParameter);
    }

    if (name == "LAYERSETIMAGEMAP" || name == "LAYERSETCHAROFFSETS") {
        const bool imageMap = name == "LAYERSETIMAGEMAP";
        if (wrongCount(3))
            return Error("Invalid Number of Parameters");
        FontLayer* layer = nullptr;
        std::vector<std::string> chars;
        // ResolveToList has already replaced the names in the nested lists, which is why IntsOf
        // can read their items directly.
        ListDataElement values;
        if (!layerArg(0, layer) || !ResolveToStrings(arg(1), chars) || !ResolveToList(arg(2), &values))
            return Error(kBadParameter);
        if (chars.size() != values.Size())
            return Error("List Size Mismatch");
        Image* image = layer->m_image.GetImage();
        // The cells are checked against the image size, so LAYERSETIMAGE has to come before
        // LAYERSETIMAGEMAP. Character offsets need no image.
        if (imageMap && !image)
            return Error("Layer image not set");
        bool allGood = true;
        std::vector<int32_t> numbers;
        for (size_t i = 0; i < chars.size(); ++i) {
            uint16_t code = 0;
            if (!IntsOf(values.At(i), numbers) || numbers.size() != (imageMap ? 4u : 2u) ||
                !ParseCharEntry(chars[i], imageMap, code)) {
                allGood = false;
                continue;
            }
            FontLayerChar& record = CharRecord(*layer, code);
            if (!imageMap) {
                record.m_iOffsetX = numbers[0];
                record.m_iOffsetY = numbers[1];
                continue;
            }
            // The sums below are made in 64 bits, as x 2147483647 plus width 1 would overflow an
            // int and slip past the check. Unlike a malformed entry, a cell outside the image ends
            // the command at once, with the earlier cells stored and the default height not
            // updated.
            const Rect rect(numbers[0], numbers[1], numbers[2], numbers[3]);
            // A cell must lie inside the image: glyphs are copied straight out of it.
            if (rect.m_x < 0 || rect.m_y < 0 || rect.m_width < 0 || rect.m_height < 0 ||
                int64_t{rect.m_x} + rect.m_width > image->GetWidth() ||
                int64_t{rect.m_y} + rect.m_height > image->GetHeight())
                return Error("Image rectangle out of bounds");
            record.m_imageRect = rect;
        }
        if (imageMap) {
            // Taken over all 256 narrow records, not just those named in this command; wide
            // characters do not count. A height of 10 with offset 12 counts as 22 and beats a
            // height of 18 with offset 0. Offsets set by a later command are not included, so
            // LAYERSETCHAROFFSETS has to come first to have an effect here.
            int32_t tallest = INT_MIN;
            for (const FontLayerChar& record : layer->m_charData)
                tallest = std::max(tallest, record.m_imageRect.m_height + record.m_iOffsetY);
            layer->m_iDefaultHeight = tallest;
        }
        return allGood ? true : Error(kBadParameter);
    }

    return Error("Unknown Command");
}

// Reads the width of the space, the ascent, then pairs of a character and its width. "5 12 A 7 B
// 6" gives a space of 5, an ascent of 12, A in the columns from 0 to 6 and B in those from 7 to
// 12.
bool FontData::LoadWidthList(Image* image, const std::string& path)
{
    if (m_bLoaded || !image)
        return false;
    std::string text;
    if (!plat::ReadWholeFile(plat::ResolvePathCase(plat::ToSystemPath(path)), &text))
        return false;

    size_t pos = 0;
    auto skipBlanks = [&] {
        while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])))
            ++pos;
    };
    auto readInt = [&](int64_t& out) {
        skipBlanks();
        size_t start = pos;
        if (pos < text.size() && (text[pos] == '-' || text[pos] == '+'))
            ++pos;
        const size_t digits = pos;
        int64_t value = 0;
        // Stopping once the value reaches INT_MAX keeps it far from overflowing 64 bits, whatever
        // the number of digits; digits beyond that stay unread.
        while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos])) && value < INT_MAX) {
            value = value * 10 + (text[pos] - '0');
            ++pos;
        }
        // Without a digit the position goes back to before the sign, so a lone '-' or '+' is not
        // swallowed.
        if (pos == digits) {
            pos = start;
            return false;
        }
        out = text[start] == '-' ? -value : value;
        return true;
    };

    int64_t spaceWidth = 0;
    int64_t ascent = 0;
    if (!readInt(spaceWidth) || !readInt(ascent))
        return false;

    const int32_t imageHeight = image->GetHeight();
    // Everything is collected in a local layer, so a failure further down leaves the font data
    // unchanged.
    FontLayer layer(this);
    layer.m_image.AssignImage(image);
    // readInt can return values somewhat beyond the int range, so they are clamped before being
    // narrowed.
    layer.m_iAscent = static_cast<int32_t>(std::clamp<int64_t>(ascent, INT_MIN, INT_MAX));
    layer.m_iDefaultHeight = imageHeight;
    // The space needs its own number at the start because the pair loop skips blanks and could
    // never read it as a character. It gets a width but no cell in the image.
    layer.m_charData[static_cast<unsigned char>(' ')].m_iWidth =
        static_cast<int32_t>(std::clamp<int64_t>(spaceWidth, INT_MIN, INT_MAX));

    // Records which characters were listed; the width itself cannot tell, as 0 is allowed.
    bool hasWidth[256] = {};
    int64_t x = 0;
    for (;;) {
        skipBlanks();
        if (pos >= text.size())
            break;
        const unsigned char c = static_cast<unsigned char>(text[pos++]);
        int64_t width = 0;
        // A character without a number after it ends the list quietly, and what was read so far is
        // kept.
        if (!readInt(width))
            break;
        // The cells stand side by side in the image; one that leaves it would be copied from
        // outside the picture.
        if (width < 0 || x + width > image->GetWidth())
            return false;
        // A character listed twice keeps its last cell, but x has moved past both.
        FontLayerChar& record = layer.m_charData[c];
        record.m_iWidth = static_cast<int32_t>(width);
        record.m_imageRect = Rect(static_cast<int32_t>(x), 0, static_cast<int32_t>(width), imageHeight);
        hasWidth[c] = true;
        x += width;
    }

    // A letter present in one case only also serves for the other: with 'A' listed and 'a' not,
    // 'a' is mapped to 'A'. Both loops test hasWidth, not the map, so neither is misled by what
    // the other changed.
    for (int c = 'A'; c <= 'Z'; ++c) {
        const int lower = c - 'A' + 'a';
        if (!hasWidth[c] && hasWidth[lower])
            m_charMap[c] = static_cast<uint8_t>(lower);
    }
    for (int c = 'a'; c <= 'z'; ++c) {
        const int upper = c - 'a' + 'A';
        if (!hasWidth[c] && hasWidth[upper])
            m_charMap[c] = static_cast<uint8_t>(upper);
    }

    // The copy into the list does not carry an image of its own; hand it over directly.
    FontLayer* added = AddLayer("", &layer);
    added->m_image.AssignImage(image);
    m_bLoaded = true;
    return true;
}

} // namespace Vyrn
