/*
 * General helpers for text, numbers, paths and folders. The text and path functions work on
 * strings alone, while debug output, code page conversion and folder work go through the plat
 * layer. FormatString and DebugPrint share FormatStringV, both entity decoders share one template,
 * and the reference overloads of the number parsers forward to the pointer ones. The only state
 * kept here is gAppDataFolder, which has no lock, so set it before other threads read it.
 */
#include "core/VyrnUtil.h"

#include "platform/CodePage.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <optional>
#include <vector>

#include "platform/DebugOutput.h"
#include "platform/FileSystem.h"

// SetAppDataFolder adds the closing separator; code that assigns this variable directly has to add
// it itself.
std::string gAppDataFolder;

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

size_t LastSeparator(const std::string& path)
{
    return path.find_last_of("\\/");
}

// Formats once into the small buffer, which also yields the full length, and a second time into a
// larger one only if the text did not fit. A null format or a formatting error gives an empty
// text.
std::string FormatStringV(const char* format, va_list args)
{
    if (!format)
        return std::string();

    // Most texts are short: try a small buffer first, then double up to about a megabyte. Anything
    // longer than the last buffer is cut there.
    constexpr size_t kFirstSize = 160;
    constexpr size_t kGrowthLimit = 1000000;

    char small[kFirstSize];
    va_list copy;
    // vsnprintf uses up the list it is given, so each pass works on its own copy and args stays
    // fresh for the second.
    va_copy(copy, args);
    const int needed = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (needed < 0)
        return std::string();
    // The returned length leaves out the closing zero, so it must be strictly below the buffer
    // size: 159 characters fit here, 160 do not.
    if (static_cast<size_t>(needed) < kFirstSize)
        return std::string(small, static_cast<size_t>(needed));

    // A text of 400 characters takes 160 to 320 to 640. Growth ends at the first size past the
    // limit, 1310720, so the longest result has 1310719 characters.
    size_t size = kFirstSize;
    while (static_cast<size_t>(needed) >= size && size < kGrowthLimit)
        size *= 2;
    std::vector<char> buffer(size);
    va_copy(copy, args);
    const int written = std::vsnprintf(buffer.data(), buffer.size(), format, copy);
    va_end(copy);
    if (written < 0)
        return std::string();
    // When the text is cut, vsnprintf still reports the full length, so the count is held to what
    // the buffer really contains.
    return std::string(buffer.data(), std::min(static_cast<size_t>(written), size - 1));
}

// One pass from left to right, for byte and 16-bit texts alike. Decoded characters are not scanned
// again, so "&amp;lt;" gives "&lt;" and not "<".
template <typename Text>
Text DecodeEntities(const Text& text)
{
    using Char = typename Text::value_type;
    // Matches the whole name, with regard to case: the final size test keeps "ltx" from passing as
    // "lt".
    auto is = [](const Text& name, const char* word) {
        size_t i = 0;
        for (; word[i]; ++i)
            if (i >= name.size() || name[i] != static_cast<Char>(word[i]))
                return false;
        return i == name.size();
    };

    Text out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const Char c = text[i];
        if (c != Char('&')) {
            out.push_back(c);
            continue;
        }
        const size_t end = text.find(Char(';'), i);
        if (end == Text::npos) {
            out.push_back(c);
            continue;
        }
        const Text name = text.substr(i + 1, end - i - 1);
        if (is(name, "lt"))
            out.push_back(Char('<'));
        else if (is(name, "amp"))
            out.push_back(Char('&'));
        else if (is(name, "gt"))
            out.push_back(Char('>'));
        else if (is(name, "quot"))
            out.push_back(Char('"'));
        else if (is(name, "apos"))
            out.push_back(Char('\''));
        else if (is(name, "nbsp"))
            out.push_back(Char(' '));
        else if (is(name, "cr"))
            out.push_back(Char('\n'));
        else
            out.push_back(Char('&'));
        // Continues after the ";", as the loop's own increment steps past it.
        i = end;
    }
    return out;
}

} // namespace

std::string FormatString(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = FormatStringV(format, args);
    va_end(args);
    return text;
}

void DebugPrint(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string text = FormatStringV(format, args);
    va_end(args);
    // The text is passed on already formatted, so a "%" that came in through an argument is not
    // read as a format again.
    plat::OutputDebugString(text);
}

std::string FormatThousands(int n)
{
    if (n < 0)
        return std::string();
    const std::string digits = std::to_string(n);
    std::string out;
    out.reserve(digits.size() + digits.size() / 3);
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before a digit when the digits left, itself included, are a multiple of
        // three. In 1234567 that is at index 1 (six left) and index 4 (three left); i > 0 keeps
        // "123" from starting with a comma.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out.push_back(',');
        out.push_back(digits[i]);
    }
    return out;
}

// Follows the C library's current locale, unlike LowerAscii, so bytes above 127 may change too.
// The cast matters because toupper is undefined for negative values other than EOF.
std::string ToUpper(const std::string& text)
{
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string LowerAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string Trim(const std::string& text)
{
    size_t first = 0;
    size_t last = text.size();
    // Stopping at last lets a text of nothing but white space end as an empty one, with the second
    // loop having nothing to do.
    while (first < last && std::isspace(static_cast<unsigned char>(text[first])))
        ++first;
    while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1])))
        --last;
    return text.substr(first, last - first);
}

std::string ToAppString(const std::string& text)
{
    return text;
}

std::u16string ToWideString(const std::string& text)
{
    std::u16string out;
    out.reserve(text.size());
    for (char c : text)
        out.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
    return out;
}

std::u16string NarrowToWide(const std::string& text)
{
    return ToWideString(text);
}

std::string ToNarrowString(const std::u16string& text)
{
    // The run-time conversion the game relied on worked in the user's ANSI code page (the game sets
    // its character-type locale from the user's language); a character that page lacks makes the
    // whole conversion fail, as the run-time's did.
    bool unmapped = false;
    std::string out = plat::WideToMultiByte(plat::CP_ACP, text, '?', &unmapped);
    // The flag decides, not a search for '?', because the text may hold a question mark of its
    // own.
    if (unmapped)
        return std::string();
    return out;
}

std::string WideToNarrow(const std::u16string& text)
{
    return ToNarrowString(text);
}

// Parses by hand, digit by digit. The result is zeroed first, so it holds 0 on every failure, and
// out may be null when only the validity matters.
bool StringToInt(const std::string& text, int* out)
{
    int dummy = 0;
    int& result = out ? *out : dummy;
    result = 0;
    if (text.empty())
        return false;

    size_t i = 0;
    bool negative = false;
    if (text[0] == '-') {
        negative = true;
        i = 1;
    }

    // Built in 32 unsigned bits so that large hexadecimal values wrap the way colour values expect.
    uint32_t value = 0;
    uint32_t base = 10;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        uint32_t digit;
        if (c >= '0' && c <= '9') {
            digit = static_cast<uint32_t>(c - '0');
        } else if (base == 16 && c >= 'a' && c <= 'f') {
            digit = static_cast<uint32_t>(c - 'a' + 10);
        } else if (base == 16 && c >= 'A' && c <= 'F') {
            // In "0x1F" the leading 0 is read as decimal, the x at index 1 switches the base to
            // 16, and the rest gives 1 * 16 + 15 = 31. An x at a later place, as in "12x", fails.
            digit = static_cast<uint32_t>(c - 'A' + 10);
        } else if ((c == 'x' || c == 'X') && i == 1 && value == 0 && base == 10) {
            base = 16;
            continue;
        } else {
            result = 0;
            return false;
        }
        // Overflow wraps modulo 2 to the 32nd and is not reported: "4294967296" gives 0 and true.
        value = value * base + digit;
    }
    // Negating while still unsigned is defined for every value, so "-2147483648" gives the lowest
    // int without signed overflow.
    if (negative)
        value = 0u - value;
    result = static_cast<int>(value);
    return true;
}

bool StringToInt(const std::string& text, int& out)
{
    return StringToInt(text, &out);
}

// Reads the digits itself, so the decimal point is "." whatever the locale. As with StringToInt,
// out may be null and holds zero after a failure.
bool StringToDouble(const std::string& text, double* out)
{
    double dummy = 0.0;
    double& result = out ? *out : dummy;
    result = 0.0;
    if (text.empty())
        return false;

    size_t i = 0;
    bool negative = false;
    if (text[0] == '-') {
        negative = true;
        i = 1;
    }

    double value = 0.0;
    bool inFraction = false;
    // The weight of the next fraction digit: "12.5" builds 1, then 12, then adds 5 * 0.1. A second
    // "." falls through to the failure branch.
    double scale = 0.1;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            const int digit = c - '0';
            if (inFraction) {
                value += digit * scale;
                scale *= 0.1;
            } else {
                value = value * 10.0 + digit;
            }
        } else if (c == '.' && !inFraction) {
            inFraction = true;
        } else {
            result = 0.0;
            return false;
        }
    }
    result = negative ? -value : value;
    return true;
}

bool StringToDouble(const std::string& text, double& out)
{
    return StringToDouble(text, &out);
}

// Tries each start in turn and returns the first full match, so "Hello" and "LL" give 2. A null
// text or pattern gives -1. Letter case follows the C library's current locale.
int FindNoCase(const char* text, const char* pattern)
{
    if (!text || !pattern || !*text)
        return -1;
    for (int start = 0; text[start]; ++start) {
        int k = 0;
        while (pattern[k] && text[start + k] &&
               std::tolower(static_cast<unsigned char>(text[start + k])) ==
                   std::tolower(static_cast<unsigned char>(pattern[k])))
            ++k;
        if (!pattern[k])
            return start;
        if (!text[start + k])
            return -1; // the rest of the text is shorter than the pattern
    }
    return -1;
}

std::string DecodeXmlEntities(const std::string& text)
{
    return DecodeEntities(text);
}

std::u16string DecodeXmlEntitiesW(const std::u16string& text)
{
    return DecodeEntities(text);
}

std::string GetFileNameWithoutExtension(const std::string& path)
{
    const size_t slash = LastSeparator(path);
    // The folder is cut off before the dot is looked for, so "a.b\c" gives "c". A name that begins
    // with its only dot, such as ".cfg", gives an empty text.
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return name;
}

// The separator itself is dropped: "a\b\c.txt" gives "a\b", and "\c.txt" gives an empty text just
// as "c.txt" does.
std::string GetDirectoryPart(const std::string& path)
{
    const size_t slash = LastSeparator(path);
    if (slash == std::string::npos)
        return std::string();
    return path.substr(0, slash);
}

std::string RemoveTrailingSlash(const std::string& path)
{
    // Takes off one separator only: "a\\" with two of them keeps the first.
    if (!path.empty() && IsSeparator(path.back()))
        return path.substr(0, path.size() - 1);
    return path;
}

std::string AddTrailingSlash(const std::string& path)
{
    if (path.empty() || IsSeparator(path.back()))
        return path;
    return path + '\\';
}

// Works on text only and never asks the file system. "C:\a\b" with "..\c.txt" splits off "C:",
// shortens "\a\b\" to "\a\" and gives "C:\a\c.txt".
std::string ResolvePath(const std::string& folderIn, const std::string& pathIn)
{
    if (pathIn.size() >= 2 && pathIn[1] == ':')
        return pathIn;

    const bool backslash =
        pathIn.find('\\') != std::string::npos || folderIn.find('\\') != std::string::npos;
    const char sep = backslash ? '\\' : '/';
    const char otherSep = backslash ? '/' : '\\';

    std::string drive;
    std::string folder = folderIn;
    // The drive is set aside so that going up with ".." cannot remove it.
    if (folder.size() >= 2 && folder[1] == ':') {
        drive = folder.substr(0, 2);
        folder.erase(0, 2);
    }
    if (!folder.empty() && !IsSeparator(folder.back()))
        folder.push_back(sep);

    std::string path = pathIn;
    // Takes leading parts off the path one by one. Once the folder is used up the loop ends and
    // further ".." parts stay: "a" with "..\..\x" gives "..\x".
    while (!folder.empty()) {
        const size_t next = path.find_first_of("\\/");
        if (next == std::string::npos)
            break;
        const std::string part = path.substr(0, next);
        path.erase(0, next + 1);

        if (part == "..") {
            // The folder ends in a separator; its last part lies between that and the one before.
            const size_t previous = folder.size() >= 2 ? folder.find_last_of("\\/", folder.size() - 2)
                                                       : std::string::npos;
            const size_t lastStart = previous == std::string::npos ? 0 : previous + 1;
            const std::string last = folder.substr(lastStart, folder.size() - 1 - lastStart);
            // A folder that already ends in ".." has no name to take away, so going up adds
            // another: "..\" becomes "..\..\".
            if (last == "..") {
                folder += "..";
                folder.push_back(sep);
            } else {
                folder.erase(lastStart);
            }
        } else if (part == ".") {
            continue;
        } else if (part.empty()) {
            // An empty part means the path began with a separator: it starts at the root and only
            // the drive is kept, so "C:\a" with "\x" gives "C:\x".
            folder.assign(1, sep);
            break;
        } else {
            // The first ordinary name ends the resolving; any "." or ".." after it stays in the
            // path.
            folder += part;
            folder.push_back(sep);
            break;
        }
    }

    std::string result = drive + folder + path;
    for (char& c : result)
        if (c == otherSep)
            c = sep;
    return result;
}

// Goes from the outermost folder inward, since a folder can only be made in one that exists:
// "a\b\c" makes "a", "a\b" and then the whole. The i > 0 test skips the empty name before a
// leading separator.
void MakeDirectoryPath(const std::string& path)
{
    for (size_t i = 0; i < path.size(); ++i)
        if (IsSeparator(path[i]) && i > 0)
            plat::CreateDirectory(path.substr(0, i));
    plat::CreateDirectory(path);
}

// Empties the folder depth first, calling itself for subfolders, then removes the folder itself.
// Paths shorter than two characters are refused, which covers the empty text and a lone separator.
bool DeleteDirectoryTree(const std::string& folderIn)
{
    if (folderIn.size() < 2)
        return false;
    const std::string folder = IsSeparator(folderIn.back()) ? folderIn : folderIn + '\\';

    // Handed a link to a folder: remove the link, never what it points to.
    const std::optional<plat::FindData> self = plat::GetFileInfo(RemoveTrailingSlash(folder));
    if (self && (self->dwFileAttributes & plat::FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        return plat::DeleteFile(RemoveTrailingSlash(folder));

    plat::FindData entry;
    plat::FindHandle search = plat::FindFirstFile(folder + "*.*", &entry);
    if (search == plat::INVALID_FIND_HANDLE) {
        // An empty folder lists nothing here; it still has to go.
        if (!plat::DirectoryExists(folder))
            return false;
        return plat::RemoveDirectory(folder);
    }

    // A failure is remembered but does not stop the loop, so as much as possible is deleted.
    bool ok = true;
    do {
        // These two name the folder itself and its parent; walking into them would leave the tree
        // being deleted. The continue still runs FindNextFile in the loop condition.
        if (entry.cFileName == "." || entry.cFileName == "..")
            continue;
        const std::string path = folder + entry.cFileName;
        // A link is removed as a link, even when it points to a folder: never walk into it.
        const bool isLink = (entry.dwFileAttributes & plat::FILE_ATTRIBUTE_REPARSE_POINT) != 0;
        if (entry.IsDirectory() && !isLink) {
            if (!DeleteDirectoryTree(path))
                ok = false;
        } else if (!plat::DeleteFile(path)) {
            ok = false;
        }
    } while (plat::FindNextFile(search, &entry));
    // The search ends before the folder is removed, so that no open handle to it is left; the
    // removal comes last because it needs an empty folder.
    plat::FindClose(search);

    if (!plat::RemoveDirectory(folder))
        ok = false;
    return ok;
}

int64_t GetFileModTime(const std::string& path)
{
    plat::FindData entry;
    plat::FindHandle search = plat::FindFirstFile(path, &entry);
    if (search == plat::INVALID_FIND_HANDLE)
        return 0;
    // The first entry is all that is needed, so the search is closed at once.
    plat::FindClose(search);
    // Windows file time to seconds since 1970.
    return (static_cast<int64_t>(entry.ftLastWriteTime) - static_cast<int64_t>(plat::kFileTimeUnixEpoch)) /
           static_cast<int64_t>(plat::kFileTimeUnitsPerSecond);
}

bool IsWin9x()
{
    return false;
}

bool IsVistaOrLater()
{
    return true;
}

void SetAppDataFolder(const std::string& folder)
{
    if (!IsVistaOrLater())
        return;
    gAppDataFolder = folder;
    // An empty folder stays empty: a separator added to it would name the root instead of the
    // working folder.
    if (!gAppDataFolder.empty() && !IsSeparator(gAppDataFolder.back()))
        gAppDataFolder.push_back('\\');
}

std::string GetAppDataFolder()
{
    return gAppDataFolder;
}
