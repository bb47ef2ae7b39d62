/*
 * Reads and edits INI files in the manner of the Windows private-profile calls. Every call loads
 * the whole file into a list of classified lines, finds the section header and then the key below
 * it; a write changes that list and stores all of it again. No state is kept between calls. Lines
 * that an edit does not touch keep their text, so comments and layout survive.
 */
#include "platform/IniFile.h"

#include "platform/FileSystem.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace plat {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x + 32);
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y + 32);
        if (x != y)
            return false;
    }
    return true;
}

// One line of the file, classified.
struct Line {
    // Store writes only this text; name and value serve the lookups, so an edit has to rebuild the
    // line through Classify to keep the three in step.
    std::string text;             // as in the file, without its line end
    enum Kind { Other, Section, Entry } kind = Other;
    std::string name;             // section or key name, trimmed
    std::string value;            // entries: trimmed, quotes removed
};

struct IniText {
    std::vector<Line> lines;
    // One line end for the whole file: a file with mixed ends comes out uniform after a write.
    std::string eol = "\n";
};

// Blank lines and those starting with ";" stay Other, which no lookup matches. A header without
// "]" takes the rest of the line as its name, and text after "]" is ignored.
Line Classify(std::string text)
{
    Line line;
    line.text = std::move(text);
    // A view into line.text, so the text must already be in its final place and stay unchanged
    // while t is used.
    const std::string_view t = Trim(line.text);
    if (t.empty() || t[0] == ';')
        return line;
    if (t[0] == '[') {
        const size_t close = t.find(']');
        line.kind = Line::Section;
        line.name = std::string(Trim(t.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1)));
        return line;
    }
    line.kind = Line::Entry;
    const size_t eq = t.find('=');
    // Without "=" the whole line becomes the key name and the value stays empty.
    line.name = std::string(Trim(t.substr(0, eq)));
    if (eq != std::string_view::npos) {
        std::string_view v = Trim(t.substr(eq + 1));
        // Removes one matching pair only; the size check keeps a value that is a single quote
        // character from counting as both ends.
        if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
            v = v.substr(1, v.size() - 2);
        line.value = std::string(v);
    }
    return line;
}

IniText Load(std::string_view file)
{
    IniText ini;
    std::string bytes;
    if (!ReadWholeFile(file, &bytes))
        return ini;
    size_t pos = 0;
    bool first = true;
    while (pos < bytes.size()) {
        size_t end = bytes.find('\n', pos);
        if (end == std::string::npos)
            end = bytes.size();
        std::string text = bytes.substr(pos, end - pos);
        const bool crlf = !text.empty() && text.back() == '\r';
        if (crlf)
            text.pop_back();
        // Only a first line that really ends in a line break decides; a single unterminated line
        // leaves the default "\n".
        if (first && end < bytes.size())
            ini.eol = crlf ? "\r\n" : "\n";
        first = false;
        ini.lines.push_back(Classify(std::move(text)));
        // Steps over the "\n", so a final line break adds no empty line to the list.
        pos = end + 1;
    }
    return ini;
}

bool Store(const IniText& ini, std::string_view file)
{
    std::string out;
    for (const Line& l : ini.lines)
        out += l.text + ini.eol;
    return WriteFileAtomic(file, out);
}

// The first section of that name: the index of its header; the section runs to the next header.
std::optional<size_t> FindSection(const IniText& ini, std::string_view section)
{
    for (size_t i = 0; i < ini.lines.size(); ++i)
        if (ini.lines[i].kind == Line::Section && EqualsNoCase(ini.lines[i].name, section))
            return i;
    return std::nullopt;
}

// One past the section's last line: the next header of any name, or the end of the list.
size_t SectionEnd(const IniText& ini, size_t header)
{
    size_t i = header + 1;
    while (i < ini.lines.size() && ini.lines[i].kind != Line::Section)
        ++i;
    return i;
}

std::optional<size_t> FindKey(const IniText& ini, size_t header, std::string_view key)
{
    const size_t end = SectionEnd(ini, header);
    for (size_t i = header + 1; i < end; ++i)
        if (ini.lines[i].kind == Line::Entry && EqualsNoCase(ini.lines[i].name, key))
            return i;
    return std::nullopt;
}

// Null counts as having no break, because the writer passes its optional key and value here
// unchecked. A break inside a name or value would turn into extra lines on the next load.
bool HasLineBreak(const char* s)
{
    for (; s && *s; ++s)
        if (*s == '\n' || *s == '\r')
            return true;
    return false;
}

// The whole-number rule of Windows' string-to-integer conversion with base 0.
int ParseInt(std::string_view s)
{
    size_t i = 0;
    while (i < s.size() && static_cast<unsigned char>(s[i]) <= ' ')
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    // A leading zero alone does not change the base: "010" gives 10, while "0x10" gives 16 and
    // "0o10" gives 8.
    uint32_t base = 10;
    if (i + 1 < s.size() && s[i] == '0') {
        const char p = s[i + 1];
        if (p == 'x' || p == 'X')
            base = 16;
        else if (p == 'o' || p == 'O')
            base = 8;
        else if (p == 'b' || p == 'B')
            base = 2;
        if (base != 10)
            i += 2;
    }
    // Unsigned, so too large a number wraps modulo 2^32 instead of overflowing: "4294967295" ends
    // as -1.
    uint32_t value = 0;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        uint32_t digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'z')
            digit = static_cast<uint32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'Z')
            digit = static_cast<uint32_t>(c - 'A' + 10);
        else
            break;
        // The first character that is no digit of the base ends the number: "12abc" gives 12 and
        // "0b102" gives 2.
        if (digit >= base)
            break;
        value = value * base + digit;
    }
    if (negative)
        value = 0u - value;
    return static_cast<int>(value);
}

} // namespace

// A null section lists the section names, and a null key lists the keys of the section. The
// default stands in only for a missing key; a key present with an empty value returns the empty
// string.
std::string GetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                                    std::string_view file)
{
    const IniText ini = Load(file);
    if (!section) {
        std::string names;
        for (const Line& l : ini.lines)
            if (l.kind == Line::Section)
                names += l.name + '\0';
        return names;
    }
    const std::optional<size_t> header = FindSection(ini, section);
    if (!key) {
        std::string names;
        if (header) {
            const size_t end = SectionEnd(ini, *header);
            for (size_t i = *header + 1; i < end; ++i)
                if (ini.lines[i].kind == Line::Entry)
                    names += ini.lines[i].name + '\0';
        }
        return names;
    }
    if (header)
        if (const std::optional<size_t> line = FindKey(ini, *header, key))
            return ini.lines[*line].value;
    std::string_view fallback = defaultValue ? defaultValue : "";
    while (!fallback.empty() && fallback.back() == ' ')
        fallback.remove_suffix(1);
    return std::string(fallback);
}

int GetPrivateProfileInt(const char* section, const char* key, int defaultValue, std::string_view file)
{
    if (!section || !key)
        return defaultValue;
    // With an empty default, a missing key and an empty value look the same and both yield
    // defaultValue. Text without digits, such as "abc", is not empty and gives 0.
    const std::string value = GetPrivateProfileString(section, key, "", file);
    if (value.empty())
        return defaultValue;
    return ParseInt(value);
}

// A null key deletes the section and a null value deletes the key; deleting what is not there
// succeeds without writing the file.
bool WritePrivateProfileString(const char* section, const char* key, const char* value, std::string_view file)
{
    if (!section || HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value))
        return false;
    IniText ini = Load(file);
    const std::optional<size_t> header = FindSection(ini, section);
    if (!key) {
        if (!header)
            return true; // nothing to delete
        ini.lines.erase(ini.lines.begin() + static_cast<long>(*header),
                        ini.lines.begin() + static_cast<long>(SectionEnd(ini, *header)));
        return Store(ini, file);
    }
    if (!value) {
        if (!header)
            return true;
        bool removed = false;
        // Removes every duplicate, since a later one would otherwise become the value that reads
        // find. The search restarts after each erase because indexes shift; the header lies before
        // them and keeps its index.
        while (const std::optional<size_t> line = FindKey(ini, *header, key)) {
            ini.lines.erase(ini.lines.begin() + static_cast<long>(*line));
            removed = true;
        }
        return !removed || Store(ini, file);
    }
    if (header) {
        if (const std::optional<size_t> line = FindKey(ini, *header, key)) {
            // Keeps the key's spelling from the file, as Windows does.
            Line& l = ini.lines[*line];
            // Spacing and quotes of the old line go: "Size = 3" set to 5 becomes "Size=5".
            l = Classify(l.name + "=" + value);
        } else {
            size_t at = SectionEnd(ini, *header);
            // Backs up over the blank lines that end the section, so they still separate it from
            // the next header. With the header at 0, "a=1" at 1, a blank at 2 and the next header
            // at 3, the key goes in at 2.
            while (at > *header + 1 && Trim(ini.lines[at - 1].text).empty())
                --at;
            ini.lines.insert(ini.lines.begin() + static_cast<long>(at), Classify(std::string(key) + "=" + value));
        }
    } else {
        // Sets the new section off with one blank line, unless the file is empty or already ends
        // in one.
        if (!ini.lines.empty() && !Trim(ini.lines.back().text).empty())
            ini.lines.push_back(Classify(""));
        ini.lines.push_back(Classify("[" + std::string(section) + "]"));
        ini.lines.push_back(Classify(std::string(key) + "=" + value));
    }
    return Store(ini, file);
}

} // namespace plat
