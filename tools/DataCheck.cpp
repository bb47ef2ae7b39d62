#include "tools/DataCheck.h"

#include "core/VyrnUtil.h"
#include "files/GroupFile.h"
#include "files/ImageLib.h"
#include "files/LocTable.h"
#include "render/FontData.h"
#include "render/ImageFont.h"
#include "render/MemoryImage.h"
#include "render/SharedImage.h"
#include "tools/SampleData.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include <tinyxml.h>

namespace fs = std::filesystem;

namespace Vyrn {

namespace {

// The folders of the data that the game's names start with.
const char* const kDataRoots[] = {"screen\\", "sounds\\", "music\\", "fonts\\", "video\\"};
// Calls whose literal argument is a pattern matched against names, not a name that is opened.
const char* const kMatchCalls[] = {"find(", "rfind(", "compare(", "starts_with(", "ends_with(", "strstr("};
// The cut-scene player's call that puts one of its files into its folder.
constexpr const char* kCutSceneFileCall = "FolderFile(";

std::string Key(std::string name)
{
    std::replace(name.begin(), name.end(), '/', '\\');
    return LowerAscii(name);
}

bool HasExtension(const std::string& name)
{
    const size_t slash = name.find_last_of('\\');
    const size_t dot = name.find_last_of('.');
    return dot != std::string::npos && (slash == std::string::npos || dot > slash) && dot + 1 < name.size();
}

std::string LastComponent(const std::string& folder)
{
    const size_t slash = folder.find_last_of('\\');
    return slash == std::string::npos ? folder : folder.substr(slash + 1);
}

// Every file and folder of the built data, by lower-cased "\" name.
struct DataIndex {
    std::set<std::string> files;
    std::set<std::string> folders;

    explicit DataIndex(const std::string& dataDir)
    {
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(dataDir, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            const std::string name = Key(fs::relative(it->path(), dataDir).generic_string());
            if (it->is_directory())
                folders.insert(name);
            else if (it->is_regular_file())
                files.insert(name);
        }
    }
    bool HasFile(const std::string& name) const { return files.count(Key(name)) != 0; }
    bool HasFolder(const std::string& name) const
    {
        std::string key = Key(name);
        while (!key.empty() && key.back() == '\\')
            key.pop_back();
        return key.empty() || folders.count(key) != 0;
    }
    bool HasPrefix(const std::string& prefix) const
    {
        const std::string key = Key(prefix);
        const auto file = files.lower_bound(key);
        if (file != files.end() && file->compare(0, key.size(), key) == 0)
            return true;
        const auto folder = folders.lower_bound(key);
        return folder != folders.end() && folder->compare(0, key.size(), key) == 0;
    }
};

// A picture as the game finds it: through the image loader, which searches the extensions itself and
// must be able to read what it finds.
bool PictureLoads(const std::string& name)
{
    std::unique_ptr<ImageLib::Image> image(ImageLib::LoadImageFile(name, true));
    return image && image->GetWidth() > 0 && image->GetHeight() > 0;
}

// The descriptor, where the game opens it (the language folder, the name as it stands), and every strip
// it defines ("Define Face "sample.png";", beside the descriptor).
bool FontComplete(const std::string& dataDir, const DataIndex& index, const std::string& named, std::string* what)
{
    const std::string descriptor = LanguageFontPath(named, 0);
    if (!index.HasFile(descriptor)) {
        *what = descriptor;
        return false;
    }
    std::ifstream in(DataPath(dataDir, descriptor));
    const std::string folder = descriptor.substr(0, descriptor.find_last_of('\\') + 1);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("Define ", 0) != 0)
            continue;
        const size_t open = line.find('"');
        const size_t close = open == std::string::npos ? open : line.find('"', open + 1);
        if (close == std::string::npos)
            continue;
        const std::string strip = folder + line.substr(open + 1, close - open - 1);
        if (!index.HasFile(strip)) {
            *what = strip + " (strip of " + descriptor + ")";
            return false;
        }
    }
    return true;
}

// A font's strips as the descriptor needs them to cut its cells: images of the strips' sizes.
class StripSizes : public FontAppServices {
public:
    ~StripSizes() override
    {
        for (auto& [name, record] : m_images)
            delete record->m_image;
    }
    void Popup(const std::string&) override {}
    SharedImageHandle GetSharedImage(const std::string& name, const std::string&, bool& created) override
    {
        created = false;
        SharedImageHandle handle;
        std::unique_ptr<SharedImage>& record = m_images[Key(name)];
        if (!record) {
            std::unique_ptr<ImageLib::Image> strip(ImageLib::LoadImageFile(name, true));
            if (!strip || strip->GetWidth() <= 0 || strip->GetHeight() <= 0)
                return handle;
            const std::vector<uint32_t> pixels(static_cast<size_t>(strip->GetWidth()) * strip->GetHeight());
            auto* image = new MemoryImage(nullptr);
            image->SetBits(pixels.data(), strip->GetWidth(), strip->GetHeight());
            record = std::make_unique<SharedImage>();
            record->m_image = image;
            created = true;
        }
        handle.m_sharedImage = record.get();
        ++record->m_refCount;
        return handle;
    }
    ImageAppServices* GetImageApp() override { return nullptr; }

private:
    std::map<std::string, std::unique_ptr<SharedImage>> m_images;
};

// The 8-bit characters a font draws: those with a cell in one of its layers. A descriptor that does
// not read draws nothing.
std::set<unsigned char> DrawnCharacters(const std::string& descriptor)
{
    StripSizes app;
    FontData data;
    std::set<unsigned char> drawn;
    if (!data.Load(&app, descriptor))
        return drawn;
    for (const FontLayer& layer : data.m_fontLayerList)
        for (int c = 0; c < 256; ++c)
            if (layer.m_charData[c].m_imageRect.m_width > 0)
                drawn.insert(static_cast<unsigned char>(c));
    return drawn;
}

// Every character of the texts shown in the sample's language (the source column and the English
// one of "loc.xml") that one of the fonts cannot draw, one line per character and font. Blanks and
// line breaks are spacing, not glyphs.
void ReportTextsWithoutGlyphs(const std::vector<std::string>& descriptors,
                              const std::function<void(const std::string&, const std::string&)>& report)
{
    LocTable table;
    if (!table.ReadWorkbook("loc.xml"))
        return;
    for (const std::string& descriptor : descriptors) {
        const std::set<unsigned char> drawn = DrawnCharacters(descriptor);
        for (const LocRow* row : table.Rows())
            for (int column = 0; column < 2; ++column)
                for (const char c : row->texts[static_cast<size_t>(column)]) {
                    const auto code = static_cast<unsigned char>(c);
                    if (code <= ' ' || drawn.count(code))
                        continue;
                    char hex[8];
                    std::snprintf(hex, sizeof hex, "0x%02X", code);
                    report(std::string("glyph ") + hex + " in " + descriptor,
                           "the text \"" + row->texts[static_cast<size_t>(column)] + "\" of loc.xml");
                }
    }
}

// The string literals of one C++ source, with what stands just before and after each.
struct Literal {
    std::string text;
    std::string before; // the source text on its line before the opening quote
    char after = 0;     // the first character after the closing quote that is no blank or ")"
};

std::vector<Literal> LiteralsOf(const std::string& source)
{
    std::vector<Literal> literals;
    size_t lineStart = 0;
    for (size_t i = 0; i < source.size(); ++i) {
        const char c = source[i];
        if (c == '\n') {
            lineStart = i + 1;
        } else if (c == '/' && i + 1 < source.size() && source[i + 1] == '/') {
            i = source.find('\n', i);
            if (i == std::string::npos)
                break;
            lineStart = i + 1;
        } else if (c == '/' && i + 1 < source.size() && source[i + 1] == '*') {
            const size_t end = source.find("*/", i + 2);
            if (end == std::string::npos)
                break;
            i = end + 1;
        } else if (c == '\'') {
            // A character literal ('"' among them) holds no name.
            for (++i; i < source.size() && source[i] != '\''; ++i)
                if (source[i] == '\\')
                    ++i;
        } else if (c == 'R' && i + 1 < source.size() && source[i + 1] == '"' &&
                   (i == 0 || !std::isalnum(static_cast<unsigned char>(source[i - 1])))) {
            // Raw strings are test texts and snippets, never data names: skipped whole.
            const size_t open = source.find('(', i);
            if (open == std::string::npos)
                break;
            const std::string close = ")" + source.substr(i + 2, open - i - 2) + "\"";
            const size_t end = source.find(close, open);
            if (end == std::string::npos)
                break;
            i = end + close.size() - 1;
        } else if (c == '"') {
            Literal literal;
            literal.before = source.substr(lineStart, i - lineStart);
            size_t j = i + 1;
            for (; j < source.size() && source[j] != '"'; ++j) {
                if (source[j] == '\\' && j + 1 < source.size()) {
                    ++j;
                    const char e = source[j];
                    literal.text += e == 'n' ? '\n' : e == 't' ? '\t' : e;
                } else {
                    literal.text += source[j];
                }
            }
            i = j;
            // Blanks and the closing of a conversion ("std::string("...") + n") are passed over.
            size_t k = j + 1;
            while (k < source.size() && (std::isspace(static_cast<unsigned char>(source[k])) || source[k] == ')'))
                ++k;
            literal.after = k < source.size() ? source[k] : 0;
            literals.push_back(std::move(literal));
        }
    }
    return literals;
}

bool EndsWithCall(const std::string& before, const char* call)
{
    std::string trimmed = before;
    while (!trimmed.empty() && std::isspace(static_cast<unsigned char>(trimmed.back())))
        trimmed.pop_back();
    const std::string tail = call;
    return trimmed.size() >= tail.size() && trimmed.compare(trimmed.size() - tail.size(), tail.size(), tail) == 0;
}

bool StartsWithDataRoot(const std::string& text)
{
    const std::string lower = LowerAscii(text);
    for (const char* root : kDataRoots)
        if (lower.rfind(root, 0) == 0)
            return true;
    return false;
}

// The phrase list's voice names: the third line of each group of four.
std::vector<std::string> PhraseVoices(const std::string& path)
{
    std::vector<std::string> voices;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    for (int n = 0; std::getline(in, line); ++n) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        if (n % 4 == 2 && !line.empty())
            voices.push_back(line);
    }
    return voices;
}

} // namespace

std::vector<ResourceReference> ReferencesOfData(const std::string& dataDir)
{
    const DataRequests requests = ScanDataFolder(dataDir);
    auto askedBy = [&](const std::string& name) {
        const auto it = requests.askedBy.find(Key(name));
        return it == requests.askedBy.end() ? std::string() : it->second;
    };
    std::vector<ResourceReference> references;
    for (const ImageRequest& image : requests.images)
        references.push_back({image.name, ResourceKind::Picture, image.layout});
    for (const std::string& font : requests.fonts)
        references.push_back({font, ResourceKind::Font, askedBy(font)});
    for (const std::string& sound : requests.sounds)
        references.push_back({sound, ResourceKind::File, askedBy(sound)});
    return references;
}

SourceScan ScanSources(const std::vector<std::string>& sourceFiles, const std::string& sourceRoot)
{
    SourceScan scan;
    for (const std::string& file : sourceFiles) {
        std::ifstream in(file, std::ios::binary);
        const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::error_code ec;
        const std::string shown = fs::relative(file, sourceRoot, ec).generic_string();
        for (const Literal& literal : LiteralsOf(source)) {
            const std::string& text = literal.text;
            if (text.size() > 1 && text[0] == '\\' && EndsWithCall(literal.before, kCutSceneFileCall)) {
                scan.cutSceneFiles.push_back({text, ResourceKind::File, shown});
                continue;
            }
            if (!StartsWithDataRoot(text) || text.find('\n') != std::string::npos)
                continue;
            if (std::any_of(std::begin(kMatchCalls), std::end(kMatchCalls),
                            [&](const char* call) { return EndsWithCall(literal.before, call); }))
                continue;
            ResourceKind kind = ResourceKind::PictureOrFolder;
            std::string name = text;
            if (literal.after == '+') {
                kind = ResourceKind::Prefix;
            } else if (name.back() == '\\' || name.find('*') != std::string::npos) {
                kind = ResourceKind::Folder;
                name = name.substr(0, name.find_last_of('\\'));
            } else if (HasExtension(name)) {
                kind = LowerAscii(name).rfind("fonts\\", 0) == 0 && LowerAscii(name).ends_with(".txt") ? ResourceKind::Font
                                                                                             : ResourceKind::File;
            }
            scan.references.push_back({name, kind, shown});
        }
    }
    return scan;
}

std::vector<std::string> GameSourceFiles(const std::string& sourceRoot)
{
    static const std::set<std::string> kNotGame = {"tests", "tools", "bench", "data", "docs", "scripts", "cmake"};
    std::vector<std::string> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(sourceRoot, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const std::string leaf = it->path().filename().string();
        if (it->is_directory() && it.depth() == 0 &&
            (kNotGame.count(leaf) || leaf.rfind("build", 0) == 0 || leaf[0] == '.')) {
            it.disable_recursion_pending();
            continue;
        }
        const std::string ext = it->path().extension().string();
        if (it->is_regular_file() && (ext == ".cpp" || ext == ".h"))
            files.push_back(it->path().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::string> MissingResources(const std::string& dataDir, const std::vector<ResourceReference>& references,
                                          const std::vector<ResourceReference>& cutSceneFiles)
{
    const DataIndex index(dataDir);
    BuildFileIndex(dataDir);
    std::vector<std::string> missing;
    std::set<std::string> reported;
    auto report = [&](const std::string& name, const std::string& askedBy) {
        if (reported.insert(Key(name)).second)
            missing.push_back(name + " (asked for by " + (askedBy.empty() ? "the data" : askedBy) + ")");
    };

    std::vector<ResourceReference> all = references;
    // A cut-scene folder: a folder named by the code that holds any of the cut-scene's files. It must
    // hold all of them, the music the player streams for it and the voices its phrases speak.
    std::set<std::string> folders;
    for (const ResourceReference& r : references) {
        if (r.kind != ResourceKind::PictureOrFolder || !index.HasFolder(r.name) || !folders.insert(Key(r.name)).second)
            continue;
        const bool isCutScene = std::any_of(cutSceneFiles.begin(), cutSceneFiles.end(), [&](const ResourceReference& f) {
            return LowerAscii(f.name) != "\\layout.xml" && index.HasFile(r.name + f.name);
        });
        if (!isCutScene)
            continue;
        for (const ResourceReference& f : cutSceneFiles)
            all.push_back({r.name + f.name, ResourceKind::File, f.askedBy + " for " + r.name});
        all.push_back({"sounds\\trailer\\" + LastComponent(r.name) + ".ogg", ResourceKind::File,
                       "the music of " + r.name});
        const std::string phrases = r.name + "\\text";
        if (index.HasFile(phrases))
            for (const std::string& voice : PhraseVoices(DataPath(dataDir, phrases)))
                all.push_back({"sounds\\voices\\LANG00\\" + voice, ResourceKind::File, phrases});
    }

    std::vector<std::string> fonts;
    for (const ResourceReference& r : all) {
        std::string what;
        switch (r.kind) {
        case ResourceKind::File:
            if (!index.HasFile(r.name))
                report(r.name, r.askedBy);
            break;
        case ResourceKind::Picture:
            if (!PictureLoads(r.name))
                report(r.name, r.askedBy);
            break;
        case ResourceKind::Font:
            if (!FontComplete(dataDir, index, r.name, &what))
                report(what, r.askedBy);
            else if (std::find(fonts.begin(), fonts.end(), LanguageFontPath(r.name, 0)) == fonts.end())
                fonts.push_back(LanguageFontPath(r.name, 0));
            break;
        case ResourceKind::PictureOrFolder:
            if (!index.HasFolder(r.name) && !PictureLoads(r.name))
                report(r.name, r.askedBy);
            break;
        case ResourceKind::Folder:
            if (!index.HasFolder(r.name))
                report(r.name + "\\", r.askedBy);
            break;
        case ResourceKind::Prefix:
            if (!index.HasPrefix(r.name))
                report(r.name + "...", r.askedBy);
            break;
        }
    }
    ReportTextsWithoutGlyphs(fonts, report);
    FreeFileIndex();
    return missing;
}

namespace {

// Letters and digits alone, lower-cased: "Can with Gas", "can_with_gas" and "canwithgas" are one.
std::string Bare(const std::string& text)
{
    std::string out;
    for (const char c : text)
        if (std::isalnum(static_cast<unsigned char>(c)))
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The words of a name ("zoom1_s4_shelf" gives zoom1, s4, shelf).
std::vector<std::string> NameWords(const std::string& name)
{
    std::vector<std::string> words;
    std::string word;
    for (const char c : name + "_") {
        if (c == '_' || c == ' ' || c == '-' || c == '\\' || c == '/' || c == '.') {
            if (!word.empty())
                words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    return words;
}

std::string BaseWithoutExtension(const std::string& name)
{
    std::string base = LastComponent(Key(name));
    if (HasExtension(base))
        base.erase(base.find_last_of('.'));
    return base;
}

int IntOf(const TiXmlElement* widget, const char* property, int otherwise)
{
    const TiXmlElement* e = widget->FirstChildElement(property);
    int value = otherwise;
    if (e)
        e->QueryIntAttribute("value", &value);
    return value;
}

std::string TextOf(const TiXmlElement* widget, const char* property)
{
    const TiXmlElement* e = widget->FirstChildElement(property);
    const char* value = e ? e->Attribute("value") : nullptr;
    return value ? value : "";
}

// Every XML file under screen\ of a data folder, by data name, in a steady order.
std::vector<std::pair<std::string, fs::path>> ScreenXmlFiles(const std::string& dataDir)
{
    std::vector<std::pair<std::string, fs::path>> files;
    std::error_code ec;
    const fs::path root = fs::path(dataDir) / "screen";
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file() && LowerAscii(it->path().extension().string()) == ".xml")
            files.emplace_back("screen\\" + Key(fs::relative(it->path(), root).generic_string()), it->path());
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

std::vector<WrittenCaption> ReadCaptions(const std::string& dataDir, std::vector<std::string>* faults)
{
    std::vector<WrittenCaption> captions;
    std::ifstream in(DataPath(dataDir, kCaptionsFile), std::ios::binary);
    if (!in) {
        faults->push_back(std::string("no ") + kCaptionsFile + " in " + dataDir);
        return captions;
    }
    BuildFileIndex(dataDir);
    std::map<std::string, std::pair<int, int>> sizes; // picture -> width, height (0 0: does not load)
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNumber;
        std::vector<std::string> fields;
        for (size_t start = 0;;) {
            const size_t tab = fields.size() < 7 ? line.find('\t', start) : std::string::npos;
            fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
            if (tab == std::string::npos)
                break;
            start = tab + 1;
        }
        WrittenCaption c;
        if (fields.size() == 8) {
            c.picture = fields[0];
            int* numbers[] = {&c.frameWidth, &c.frameHeight, &c.x, &c.y, &c.width, &c.height};
            for (size_t i = 0; i < 6; ++i)
                *numbers[i] = std::atoi(fields[i + 1].c_str());
            c.text = fields[7];
        }
        if (c.picture.empty() || c.frameWidth <= 0 || c.frameHeight <= 0 || c.width <= 0 || c.height <= 0) {
            faults->push_back(std::string(kCaptionsFile) + " line " + std::to_string(lineNumber) + " does not read: " + line);
            continue;
        }
        auto size = sizes.find(Key(c.picture));
        if (size == sizes.end()) {
            std::unique_ptr<ImageLib::Image> image(ImageLib::LoadImageFile(c.picture, true));
            size = sizes.emplace(Key(c.picture), image ? std::make_pair(image->GetWidth(), image->GetHeight())
                                                       : std::make_pair(0, 0)).first;
        }
        const auto [width, height] = size->second;
        if (height != c.frameHeight || width <= 0 || width % c.frameWidth != 0 || c.x + c.width > width ||
            c.y + c.height > height)
            faults->push_back(c.picture + " (" + std::to_string(width) + "x" + std::to_string(height) +
                              ") does not match its caption \"" + c.text + "\" in " + kCaptionsFile);
        else
            captions.push_back(c);
    }
    FreeFileIndex();
    return captions;
}

std::vector<std::string> CaptionsThatAreNames(const std::string& dataDir)
{
    std::vector<std::string> faults;
    const std::vector<WrittenCaption> captions = ReadCaptions(dataDir, &faults);

    std::set<std::string> wordings;
    LocTable table;
    BuildFileIndex(dataDir);
    table.ReadWorkbook("loc.xml");
    FreeFileIndex();
    for (const LocRow* row : table.Rows())
        for (int column = 0; column <= kLocLanguageCount; ++column)
            if (!row->texts[static_cast<size_t>(column)].empty())
                wordings.insert(row->texts[static_cast<size_t>(column)]);

    // Every name of the data: its files, the widgets and pictures of its layouts, its animations. A
    // caption in lower case that is a run of a name's words stands for the name too, as one that drops
    // a prefix ("scotch" of "inventory_scotch"); a word in capitals is a title, not a name.
    std::map<std::string, std::string> names; // whole name, bare -> what it is
    std::map<std::string, std::string> runs;  // a run of a name's words, bare -> the name
    auto addName = [&](const std::string& name, const std::string& what) {
        // A number is what a digit's picture shows, whatever its file is called.
        const auto isWord = [](const std::string& bare) {
            return std::any_of(bare.begin(), bare.end(), [](char c) { return !std::isdigit(static_cast<unsigned char>(c)); });
        };
        const std::string said = what + " \"" + name + "\"";
        if (isWord(Bare(name)))
            names.emplace(Bare(name), said);
        const std::vector<std::string> words = NameWords(name);
        for (size_t first = 0; first < words.size(); ++first) {
            std::string run;
            for (size_t last = first; last < words.size(); ++last) {
                run += words[last];
                if (isWord(Bare(run)))
                    runs.emplace(Bare(run), said);
            }
        }
    };
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dataDir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file())
            addName(BaseWithoutExtension(it->path().filename().string()), "the file");
    for (const auto& [name, path] : ScreenXmlFiles(dataDir)) {
        TiXmlDocument doc;
        if (!doc.LoadFile(path.string()))
            continue;
        const TiXmlElement* root = doc.RootElement();
        if (root && std::string(root->Value()) == "AnimationContainer")
            addName(BaseWithoutExtension(name), "the animation");
        for (const TiXmlElement* w = root ? root->FirstChildElement("Widget") : nullptr; w;
             w = w->NextSiblingElement("Widget")) {
            if (const char* widget = w->Attribute("name"))
                addName(widget, "the widget");
            if (const std::string image = TextOf(w, "Image"); !image.empty())
                addName(BaseWithoutExtension(image), "the picture");
        }
    }

    std::set<std::string> said;
    for (const WrittenCaption& c : captions) {
        if (wordings.count(c.text))
            continue;
        const bool lower = std::none_of(c.text.begin(), c.text.end(), [](char ch) { return std::isupper(static_cast<unsigned char>(ch)); });
        const std::string* what = nullptr;
        if (const auto name = names.find(Bare(c.text)); name != names.end())
            what = &name->second;
        else if (const auto run = runs.find(Bare(c.text)); lower && run != runs.end())
            what = &run->second;
        if (what && said.insert(c.picture + '\n' + c.text).second)
            faults.push_back(c.picture + " shows \"" + c.text + "\", " + *what + ", no wording of loc.xml");
    }
    return faults;
}

namespace {

// A text as a layout draws it at rest: a caption of a widget's picture where the widget stretches it,
// or a label's text.
struct DrawnText {
    std::string widget, text;
    int left, top, right, bottom;
    std::string place; // the widget's own rectangle
    int zOrder;
    int order; // the widget's place in its layout: of equal depths, the later draws over
};

std::string PlaceOf(int left, int top, int width, int height)
{
    return std::to_string(left) + "," + std::to_string(top) + "," + std::to_string(width) + "," + std::to_string(height);
}

// A picture wholly transparent at rest (a sheet that fades in once whole) draws nothing yet.
bool TransparentAtRest(const TiXmlElement* w)
{
    const std::string colour = TextOf(w, "Color");
    return !colour.empty() && (std::strtoul(colour.c_str(), nullptr, 0) >> 24) == 0;
}

// The pictures' captions by the name of the picture without extension, those of the first frame alone:
// what a widget shows at rest.
std::map<std::string, std::vector<WrittenCaption>> RestingCaptions(const std::string& dataDir, std::vector<std::string>* faults)
{
    std::map<std::string, std::vector<WrittenCaption>> byPicture;
    for (const WrittenCaption& c : ReadCaptions(dataDir, faults))
        if (c.x < c.frameWidth) {
            std::string key = Key(c.picture);
            if (HasExtension(key))
                key.erase(key.find_last_of('.'));
            byPicture[key].push_back(c);
        }
    return byPicture;
}

// Every widget layout of the folder whose places are where its widgets show, with its data name.
void ForEachPlacedLayout(const std::string& dataDir, const std::function<void(const std::string&, const TiXmlElement*)>& visit)
{
    for (const auto& [layout, path] : ScreenXmlFiles(dataDir)) {
        // The strip lays its items out itself, one to a slot: their layout's places are not where they show.
        if (layout == "screen\\inventory\\layout.xml")
            continue;
        TiXmlDocument doc;
        if (!doc.LoadFile(path.string()) || !doc.RootElement() || std::string(doc.RootElement()->Value()) != "WidgetLayout")
            continue;
        visit(layout, doc.RootElement());
    }
}

// The texts a layout draws at rest.
std::vector<DrawnText> TextsDrawn(const TiXmlElement* root, const std::map<std::string, std::vector<WrittenCaption>>& byPicture)
{
    std::vector<DrawnText> drawn;
    int order = 0;
    for (const TiXmlElement* w = root->FirstChildElement("Widget"); w; w = w->NextSiblingElement("Widget"), ++order) {
        const std::string widget = w->Attribute("name") ? w->Attribute("name") : "";
        const std::string kind = w->Attribute("class") ? w->Attribute("class") : "";
        const int left = IntOf(w, "Left", 0), top = IntOf(w, "Top", 0);
        const int width = IntOf(w, "Width", 0), height = IntOf(w, "Height", 0);
        const int z = IntOf(w, "zOrder", 0);
        if (TransparentAtRest(w))
            continue;
        const std::string place = PlaceOf(left, top, width, height);
        if (kind == "TextLabel") {
            const std::string text = TextOf(w, "Text");
            if (!text.empty() && width > 0 && height > 0)
                drawn.push_back({widget, text, left, top, left + width, top + height, place, z, order});
            continue;
        }
        std::string image = Key(TextOf(w, "Image"));
        if (HasExtension(image))
            image.erase(image.find_last_of('.'));
        const auto captions = byPicture.find(image);
        if (captions == byPicture.end())
            continue;
        for (const WrittenCaption& c : captions->second) {
            // The widget stretches its picture's frame over its own size.
            const double sx = width > 0 ? static_cast<double>(width) / c.frameWidth : 1.0;
            const double sy = height > 0 ? static_cast<double>(height) / c.frameHeight : 1.0;
            drawn.push_back({widget, c.text, left + static_cast<int>(c.x * sx), top + static_cast<int>(c.y * sy),
                             left + static_cast<int>(std::ceil((c.x + c.width) * sx)),
                             top + static_cast<int>(std::ceil((c.y + c.height) * sy)), place, z, order});
        }
    }
    return drawn;
}

std::string Described(const DrawnText& d)
{
    return "\"" + d.text + "\" of " + d.widget + " (" + std::to_string(d.left) + "," + std::to_string(d.top) + " " +
           std::to_string(d.right - d.left) + "x" + std::to_string(d.bottom - d.top) + ")";
}

struct Box {
    double left, top, right, bottom;
};

// How a widget draws its picture's frame: stretched over the widget, scaled ("Scale", "AnimScale") and
// turned ("Rotate") about the widget's middle, as the bitmap draws it.
struct Placing {
    double cx, cy;   // the widget's middle on the screen
    double sx, sy;   // frame pixels to screen pixels
    double cos, sin; // the turn
    int frameWidth, frameHeight;

    Placing(const TiXmlElement* w, int fw, int fh) : frameWidth(fw), frameHeight(fh)
    {
        const double width = IntOf(w, "Width", 0) > 0 ? IntOf(w, "Width", 0) : fw;
        const double height = IntOf(w, "Height", 0) > 0 ? IntOf(w, "Height", 0) : fh;
        auto real = [&](const char* property, double otherwise) {
            const std::string text = TextOf(w, property);
            return text.empty() ? otherwise : std::atof(text.c_str());
        };
        const double k = real("Scale", 1.0) * real("AnimScale", 1.0);
        const double a = real("Rotate", 0.0) * 0.017453292519943295;
        cx = IntOf(w, "Left", 0) + real("OffsetLeft", 0.0) + width / 2, cy = IntOf(w, "Top", 0) + real("OffsetTop", 0.0) + height / 2;
        sx = width / fw * k, sy = height / fh * k;
        cos = std::cos(a), sin = std::sin(a);
    }
    // A point of the frame on the screen.
    std::pair<double, double> Screen(double x, double y) const
    {
        const double u = (x - frameWidth / 2.0) * sx, v = (y - frameHeight / 2.0) * sy;
        return {cx + u * cos + v * sin, cy - u * sin + v * cos};
    }
    // A point of the screen in the frame.
    std::pair<double, double> Frame(double x, double y) const
    {
        const double dx = x - cx, dy = y - cy;
        return {(dx * cos - dy * sin) / sx + frameWidth / 2.0, (dx * sin + dy * cos) / sy + frameHeight / 2.0};
    }
    // The screen's box round a box of the frame.
    Box Around(const Box& part) const
    {
        Box out{1e9, 1e9, -1e9, -1e9};
        for (const double x : {part.left, part.right})
            for (const double y : {part.top, part.bottom}) {
                const auto [px, py] = Screen(x, y);
                out = {std::min(out.left, px), std::min(out.top, py), std::max(out.right, px), std::max(out.bottom, py)};
            }
        return out;
    }
};

} // namespace

std::vector<std::string> LabelsOverLabels(const std::string& dataDir)
{
    std::vector<std::string> faults;
    const auto byPicture = RestingCaptions(dataDir, &faults);
    ForEachPlacedLayout(dataDir, [&](const std::string& layout, const TiXmlElement* root) {
        const std::vector<DrawnText> drawn = TextsDrawn(root, byPicture);
        for (size_t i = 0; i < drawn.size(); ++i)
            for (size_t j = i + 1; j < drawn.size(); ++j) {
                const DrawnText& a = drawn[i];
                const DrawnText& b = drawn[j];
                // Widgets on the very same rectangle stand in for each other (a counter's digits, a
                // button's captions by state): one shows at a time.
                if (a.widget != b.widget && a.place != b.place && a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom)
                    faults.push_back(layout + ": " + Described(b) + " over " + Described(a));
            }
    });
    return faults;
}

std::vector<std::string> PicturesOverLabels(const std::string& dataDir)
{
    std::vector<std::string> faults;
    const auto byPicture = RestingCaptions(dataDir, &faults);
    const auto xmlFiles = ScreenXmlFiles(dataDir);
    BuildFileIndex(dataDir);
    // A picture's frame: its size, its pixels' opacity and the bounds of those not wholly transparent, by
    // picture and frame.
    struct Frame {
        bool loads = false;
        int width = 0, height = 0;
        std::vector<uint8_t> alpha;
        Box bounds{0, 0, 0, 0};
    };
    std::map<std::pair<std::string, int>, Frame> frames;
    auto frameOf = [&](const std::string& picture, int count, int index) -> const Frame& {
        const auto key = std::make_pair(Key(picture), index);
        if (const auto found = frames.find(key); found != frames.end())
            return found->second;
        Frame f;
        std::unique_ptr<ImageLib::Image> image(ImageLib::LoadImageFile(picture, true));
        if (image && image->GetWidth() >= count && image->GetHeight() > 0) {
            f.loads = true;
            f.width = image->GetWidth() / count;
            f.height = image->GetHeight();
            f.alpha.assign(static_cast<size_t>(f.width) * static_cast<size_t>(f.height), 0);
            const int x0 = static_cast<int>(static_cast<int64_t>(image->GetWidth()) * index / count);
            int minX = f.width, minY = f.height, maxX = -1, maxY = -1;
            for (int y = 0; y < f.height; ++y)
                for (int x = 0; x < f.width; ++x)
                    if (const uint32_t a = image->GetBits()[static_cast<size_t>(y) * static_cast<size_t>(image->GetWidth()) + static_cast<size_t>(x0 + x)] >> 24) {
                        f.alpha[static_cast<size_t>(y) * static_cast<size_t>(f.width) + static_cast<size_t>(x)] = static_cast<uint8_t>(a);
                        minX = std::min(minX, x), maxX = std::max(maxX, x);
                        minY = std::min(minY, y), maxY = std::max(maxY, y);
                    }
            if (maxX >= 0)
                f.bounds = {static_cast<double>(minX), static_cast<double>(minY), maxX + 1.0, maxY + 1.0};
        }
        return frames.emplace(key, std::move(f)).first->second;
    };

    ForEachPlacedLayout(dataDir, [&](const std::string& layout, const TiXmlElement* root) {
        const std::vector<DrawnText> texts = TextsDrawn(root, byPicture);
        if (texts.empty())
            return;
        // The animations of the layout's folder: for each widget (by name without case), the values
        // each animation leaves its properties at.
        std::map<std::string, std::vector<std::map<std::string, std::string>>> endings;
        const std::string folder = layout.substr(0, layout.find_last_of('\\') + 1);
        for (const auto& [name, path] : xmlFiles) {
            if (name.rfind(folder, 0) != 0 || name.find('\\', folder.size()) != std::string::npos)
                continue;
            TiXmlDocument animation;
            if (!animation.LoadFile(path.string()) || !animation.RootElement() ||
                std::string(animation.RootElement()->Value()) != "AnimationContainer")
                continue;
            std::map<std::string, std::map<std::string, std::string>> ends;
            for (const TiXmlElement* track = animation.RootElement()->FirstChildElement("Track"); track;
                 track = track->NextSiblingElement("Track")) {
                const std::string tracked = track->Attribute("name") ? track->Attribute("name") : "";
                const size_t bar = tracked.find('|');
                int last = -1;
                const char* value = nullptr;
                for (const TiXmlElement* key = track->FirstChildElement("Key"); key; key = key->NextSiblingElement("Key")) {
                    int frame = 0;
                    key->QueryIntAttribute("frame", &frame);
                    if (frame >= last && key->Attribute("value"))
                        last = frame, value = key->Attribute("value");
                }
                if (bar != std::string::npos && value)
                    ends[LowerAscii(tracked.substr(0, bar))][tracked.substr(bar + 1)] = value;
            }
            for (auto& [widget, end] : ends)
                endings[widget].push_back(std::move(end));
        }
        int order = -1;
        for (const TiXmlElement* w = root->FirstChildElement("Widget"); w; w = w->NextSiblingElement("Widget")) {
            ++order;
            const std::string widget = w->Attribute("name") ? w->Attribute("name") : "";
            const std::string kind = w->Attribute("class") ? w->Attribute("class") : "";
            const std::string picture = TextOf(w, "Image");
            if (kind != "Bitmap" || picture.empty() || TransparentAtRest(w) || IntOf(w, "Visible", 1) == 0)
                continue;
            const int z = IntOf(w, "zOrder", 0);
            const std::string place = PlaceOf(IntOf(w, "Left", 0), IntOf(w, "Top", 0), IntOf(w, "Width", 0), IntOf(w, "Height", 0));
            std::vector<const DrawnText*> under;
            for (const DrawnText& t : texts)
                // A text of the widget's own picture, or of a widget that stands in for it, is not covered by it.
                if ((t.zOrder < z || (t.zOrder == z && t.order < order)) && t.widget != widget && t.place != place)
                    under.push_back(&t);
            if (under.empty())
                continue;
            // The first pixel of the text the widget, as `state` gives it, hides: where the picture, tinted
            // by its colour, is at least half opaque (a veil lets the letters through); -1 -1 when none.
            auto hiddenPixel = [&](const TiXmlElement* state, const DrawnText& t) -> std::pair<int, int> {
                const std::string colour = TextOf(state, "Color");
                const uint32_t tint = colour.empty() ? 255 : static_cast<uint32_t>(std::strtoul(colour.c_str(), nullptr, 0) >> 24);
                if (tint == 0 || IntOf(state, "Visible", 1) == 0)
                    return {-1, -1};
                const int count = std::max(1, IntOf(state, "TileAnimFramesCount", 1));
                const int index = std::max(0, IntOf(state, "TileAnimFrameIndex", 0)) % count;
                const Frame& frame = frameOf(picture, count, index);
                if (!frame.loads || frame.bounds.right <= frame.bounds.left)
                    return {-1, -1};
                const Placing placing(state, frame.width, frame.height);
                const Box drawn = placing.Around(frame.bounds);
                for (int y = std::max(t.top, static_cast<int>(std::floor(drawn.top))); y < std::min<double>(t.bottom, drawn.bottom); ++y)
                    for (int x = std::max(t.left, static_cast<int>(std::floor(drawn.left))); x < std::min<double>(t.right, drawn.right); ++x) {
                        const auto [fx, fy] = placing.Frame(x + 0.5, y + 0.5);
                        const int px = static_cast<int>(std::floor(fx)), py = static_cast<int>(std::floor(fy));
                        if (px >= 0 && py >= 0 && px < frame.width && py < frame.height &&
                            frame.alpha[static_cast<size_t>(py) * static_cast<size_t>(frame.width) + static_cast<size_t>(px)] * tint >= 128u * 255u)
                            return {x, y};
                    }
                return {-1, -1};
            };
            for (const DrawnText* t : under) {
                const auto [hiddenX, hiddenY] = hiddenPixel(w, *t);
                if (hiddenX < 0)
                    continue;
                // A picture that an animation of its folder takes off the text by its end (a lid lifted,
                // an egg opened) hides it only until the game plays that.
                bool takenAway = false;
                if (const auto ends = endings.find(LowerAscii(widget)); ends != endings.end())
                    for (const std::map<std::string, std::string>& end : ends->second) {
                        TiXmlElement state(*w);
                        for (const auto& [property, value] : end) {
                            TiXmlElement* e = state.FirstChildElement(property.c_str());
                            if (!e)
                                e = state.InsertEndChild(TiXmlElement(property.c_str()))->ToElement();
                            e->SetAttribute("value", value.c_str());
                        }
                        takenAway = takenAway || hiddenPixel(&state, *t).first < 0;
                    }
                if (!takenAway)
                    faults.push_back(layout + ": the picture of " + widget + " (zOrder " + std::to_string(z) + ") over " +
                                     Described(*t) + ", zOrder " + std::to_string(t->zOrder) + ", at " +
                                     std::to_string(hiddenX) + "," + std::to_string(hiddenY));
            }
        }
    });
    FreeFileIndex();
    return faults;
}

std::vector<std::string> CheckDataFolder(const std::string& dataDir, const std::string& sourceRoot)
{
    const SourceScan scan = ScanSources(GameSourceFiles(sourceRoot), sourceRoot);
    std::vector<ResourceReference> references = ReferencesOfData(dataDir);
    references.insert(references.end(), scan.references.begin(), scan.references.end());
    return MissingResources(dataDir, references, scan.cutSceneFiles);
}

} // namespace Vyrn
