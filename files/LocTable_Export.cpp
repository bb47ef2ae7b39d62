// The workbook export: the texts of the sources, the layouts and the trailer phrase files.
#include "files/LocTable.h"

#include "core/VyrnUtil.h"
#include "platform/FileSystem.h"
#include "files/GroupFile.h"
#include "files/TinyXmlFile.h"

#include <tinyxml.h>

#include <algorithm>

namespace {

// Deeper folder trees are not ours (a link back up the tree, say).
constexpr int kMaxFolderDepth = 48;
// Larger files are not sources or phrase files.
constexpr size_t kMaxScannedFileSize = 32u << 20;

// The lookups the scan looks for. Spelled in pieces, so that this file holds none of them itself.
enum SourceKey { kKeyLocGet, kKeyLocGetC, kKeyHoItem, kKeyString, kKeyPicItem, kKeyScrString, kKeyCount };
const char* const kSourceKeys[kKeyCount] = {
    "Loc." "Get(", "Loc." "GetC(", "LOC_GET_" "HOITEM", "LOC_GET_" "STRING", "LOC_GET_" "PICITEM", "LOC_GET_" "SCRSTRING",
};

std::string JoinPath(const std::string& folder, const std::string& name)
{
    if (folder.empty() || folder.back() == '\\' || folder.back() == '/')
        return folder + name;
    return folder + "\\" + name;
}

// A C string literal starting at pos (which holds its opening quote), with the literals that follow it
// joined on ("a " "b" is "a b") and the common escapes read. pos ends after the last closing quote.
bool ReadLiteral(const std::string& data, size_t& pos, std::string& out)
{
    out.clear();
    bool any = false;
    while (pos < data.size() && data[pos] == '"') {
        size_t at = pos + 1;
        for (; at < data.size() && data[at] != '"'; ++at) {
            if (data[at] == '\n')
                return false;
            if (data[at] != '\\' || at + 1 >= data.size()) {
                out += data[at];
                continue;
            }
            const char escaped = data[++at];
            out += escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
        }
        if (at >= data.size())
            return false;
        any = true;
        pos = at + 1;
        const size_t next = data.find_first_not_of(" \t\r\n", pos);
        if (next == std::string::npos || data[next] != '"')
            break;
        pos = next;
    }
    return any;
}

// The call's argument at pos as a literal: the first one (pos after the name, before or after its
// "("), or with first false the next one (pos after the one before, before its ","). Unless it may
// start on a later line, a line feed before its opening quote means there is none. A lookup whose
// argument is not spelled out (a variable, a constant of the unit) is no text of the export.
bool LiteralArgument(const std::string& data, size_t& pos, std::string& out, bool first, bool acrossLines)
{
    const char* const blanks = acrossLines ? " \t\r\n" : " \t\r";
    size_t at = data.find_first_not_of(blanks, pos);
    if (at != std::string::npos && data[at] == (first ? '(' : ','))
        at = data.find_first_not_of(blanks, at + 1);
    else if (!first)
        return false;
    if (at == std::string::npos || data[at] != '"')
        return false;
    pos = at;
    return ReadLiteral(data, pos, out);
}

// The folders between the data folder's "screen\" and the file, lower-cased.
std::vector<std::string> FoldersBelowScreen(const std::string& path)
{
    std::string name = DataNameOfPath(path);
    if (name.empty())
        name = path;
    for (char& c : name)
        if (c == '/')
            c = '\\';
    name = LowerAscii(name);
    std::vector<std::string> folders;
    const size_t screen = name.find("screen\\");
    if (screen == std::string::npos)
        return folders;
    size_t start = screen + 7;
    for (size_t slash = name.find('\\', start); slash != std::string::npos; slash = name.find('\\', start)) {
        folders.push_back(name.substr(start, slash - start));
        start = slash + 1;
    }
    return folders;
}

bool ReadScannedFile(const std::string& path, std::string& data)
{
    uint64_t size = 0;
    if (!plat::GetFileSize(path, size) || size > kMaxScannedFileSize)
        return false;
    return plat::ReadWholeFile(path, &data);
}

// Calls visit(path, lower-cased name) for each file below folder, depth first; dot folders are skipped.
template <typename Visit>
void VisitFolder(const std::string& folder, int depth, const Visit& visit)
{
    if (depth > kMaxFolderDepth) {
        DebugPrint("Export: %s is nested too deep; not scanned\n", folder.c_str());
        return;
    }
    for (const plat::FindData& entry : plat::ListFiles(JoinPath(folder, "*.*"))) {
        const std::string path = JoinPath(folder, entry.name);
        if (entry.isDirectory) {
            if (!entry.name.empty() && entry.name[0] != '.')
                VisitFolder(path, depth + 1, visit);
            continue;
        }
        visit(path, LowerAscii(entry.name));
    }
}

} // namespace

void LocTable::ExportSources(const std::string& folder)
{
    VisitFolder(folder, 0, [&](const std::string& path, const std::string& lower) {
        const size_t cpp = lower.find(".cpp");
        if (cpp != std::string::npos)
            ScanSourceFile(path, lower.substr(0, cpp), *this);
    });
}

void LocTable::ExportScreens(const std::string& folder)
{
    VisitFolder(folder, 0, [&](const std::string& path, const std::string& lower) {
        if (lower.find(".xml") != std::string::npos)
            ExportLayoutTexts(path, *this);
        else if (lower == "text")
            ExportTrailerTexts(path, *this);
    });
}

void ScanSourceFile(const std::string& path, const std::string& group, LocTable& table)
{
    std::string data;
    if (!ReadScannedFile(path, data))
        return;
    for (int k = 0; k < kKeyCount; ++k) {
        const std::string key = kSourceKeys[k];
        size_t next = 0;
        for (size_t at = data.find(key); at != std::string::npos; at = data.find(key, next)) {
            size_t pos = at + key.size();
            next = pos;
            std::string text;
            switch (k) {
            case kKeyLocGet:
            case kKeyLocGetC:
                if (LiteralArgument(data, pos, text, true, false))
                    table.AddExportRow(text, "", "");
                break;
            case kKeyHoItem: {
                // Only a hidden object's name: the line holds the AddHiddenObject call whose first
                // quoted argument names the object's widget.
                const size_t lineEnd = at == 0 ? std::string::npos : data.rfind('\n', at - 1);
                const size_t lineStart = lineEnd == std::string::npos ? 0 : lineEnd + 1;
                const std::string line = data.substr(lineStart, at - lineStart);
                const size_t call = line.find("AddHiddenObject");
                if (call == std::string::npos)
                    break;
                std::string widget;
                const size_t from = std::min(line.size(), call + sizeof("AddHiddenObject"));
                const size_t open = line.find('"', from);
                const size_t close = open == std::string::npos ? open : line.find('"', open + 1);
                if (close != std::string::npos)
                    widget = line.substr(open + 1, close - open - 1);
                if (LiteralArgument(data, pos, text, true, false)) {
                    const std::string picture = widget.empty() ? std::string() : FindWidgetPicture("screen\\" + group, widget);
                    table.AddExportRow(text, group, picture);
                }
                break;
            }
            case kKeyString:
                // Filed under the unit's own group, the one its lookups ask for.
                if (LiteralArgument(data, pos, text, true, false))
                    table.AddExportRow(text, group, "");
                break;
            case kKeyPicItem: {
                std::string widget;
                if (LiteralArgument(data, pos, widget, true, true) && LiteralArgument(data, pos, text, false, false))
                    table.AddExportRow(text, "inventory", FindWidgetPicture("screen\\inventory", widget));
                break;
            }
            case kKeyScrString: {
                std::string textGroup;
                if (LiteralArgument(data, pos, textGroup, true, false) && LiteralArgument(data, pos, text, false, true))
                    table.AddExportRow(text, textGroup, "");
                break;
            }
            default:
                break;
            }
            next = std::max(next, pos);
        }
    }
}

std::string FindWidgetPicture(const std::string& folder, const std::string& widget)
{
    IndexFolderSearch search;
    search.pattern = folder + "\\*.*";
    if (FindFirstIndexFolder(search)) {
        do {
            const std::string found = FindWidgetPicture(folder + "\\" + search.name, widget);
            if (!found.empty())
                return found;
        } while (FindNextIndexFolder(search));
    }
    TiXmlDocument doc;
    if (!LoadTinyXmlFile(doc, folder + "\\layout.xml"))
        return {};
    const TiXmlElement* root = doc.RootElement();
    if (!root || root->ValueStr() != "WidgetLayout")
        return {};
    for (const TiXmlElement* w = root->FirstChildElement("Widget"); w; w = w->NextSiblingElement("Widget")) {
        const TiXmlElement* image = w->FirstChildElement("Image");
        const char* name = w->Attribute("name");
        const char* value = image ? image->Attribute("value") : nullptr;
        if (!image || !name || !value || widget != name)
            continue;
        const std::string base = value;
        return gBaseFolder + base + (GroupFileFind(base + ".png") >= 0 ? ".png" : ".jpg");
    }
    return {};
}

void ExportLayoutTexts(const std::string& path, LocTable& table)
{
    TiXmlDocument doc;
    if (!LoadTinyXmlFile(doc, path))
        return;
    const TiXmlElement* root = doc.RootElement();
    if (!root || root->ValueStr() != "WidgetLayout")
        return;
    const std::vector<std::string> folders = FoldersBelowScreen(path);
    const std::string group = folders.empty() ? std::string() : folders[0] + "_layout";
    for (const TiXmlElement* w = root->FirstChildElement("Widget"); w; w = w->NextSiblingElement("Widget")) {
        const TiXmlElement* text = w->FirstChildElement("Text");
        const char* value = text ? text->Attribute("value") : nullptr;
        if (value)
            table.AddExportRow(WideToAnsi(Utf8ToWide(value)), group, "");
    }
}

void ExportTrailerTexts(const std::string& path, LocTable& table)
{
    std::string data;
    if (!ReadDataFile(path, data, kMaxScannedFileSize))
        return;
    std::string group = "trailer";
    for (const std::string& folder : FoldersBelowScreen(path))
        group += "_" + folder;
    if (group == "trailer")
        group += "_";
    // Four lines to a phrase; the second is what is said.
    size_t start = 0;
    for (size_t line = 0; start < data.size(); ++line) {
        size_t end = data.find('\n', start);
        if (end == std::string::npos)
            end = data.size();
        if (line % 4 == 1) {
            std::string phrase = data.substr(start, end - start);
            while (!phrase.empty() && (phrase.back() == '\r' || phrase.back() == '\n'))
                phrase.pop_back();
            if (!phrase.empty())
                table.AddExportRow(phrase, group, "");
        }
        start = end + 1;
    }
}
