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
#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>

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
            delete record->mImage;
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
            record->mImage = image;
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
            if (layer.m_charData[c].m_imageRect.mWidth > 0)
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

std::vector<std::string> CheckDataFolder(const std::string& dataDir, const std::string& sourceRoot)
{
    const SourceScan scan = ScanSources(GameSourceFiles(sourceRoot), sourceRoot);
    std::vector<ResourceReference> references = ReferencesOfData(dataDir);
    references.insert(references.end(), scan.references.begin(), scan.references.end());
    return MissingResources(dataDir, references, scan.cutSceneFiles);
}

} // namespace Vyrn
