/*
 * Helpers that work on their arguments alone, apart from the file position that ReadTextLine moves
 * and the folders that CreateFolderPath makes. GetWordAt counts single spaces, so it expects text
 * that NormalizeSpaces has already put in shape.
 */
#include "files/TextUtils.h"

#include "platform/FileSystem.h"

#include <cstring>

void NormalizeSpaces(std::string& text)
{
    std::string out;
    out.reserve(text.size() < kMaxNormalizedLength ? text.size() : kMaxNormalizedLength);
    // True only while the last byte kept is not a blank. It starts false so that leading blanks
    // vanish, and a line feed leaves it alone: "a \n b" becomes "a b".
    bool afterCharacter = false;
    for (char c : text) {
        if (out.size() >= kMaxNormalizedLength)
            break;
        if (c == ' ' || c == '\t') {
            if (afterCharacter) {
                out.push_back(' ');
                afterCharacter = false;
            }
        } else if (c == '\n') {
            // Dropped, and a run of blanks goes on across it.
        } else {
            out.push_back(c);
            afterCharacter = true;
        }
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    text = std::move(out);
}

bool GetWordAt(const std::string& text, std::string& out, uint16_t n)
{
    out.clear();
    unsigned spaces = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ' ') {
            // A space met where the wanted word should begin means an empty word, which still
            // counts as found: word 1 of "a", two spaces, "b" is empty.
            if (spaces == n)
                return true;
            ++spaces;
        } else if (spaces == n) {
            const size_t end = text.find(' ', i);
            out = text.substr(i, end == std::string::npos ? std::string::npos : end - i);
            return true;
        }
    }
    return false;
}

void ReadTextLine(std::FILE* file, std::string& line)
{
    line.clear();
    if (!file)
        return;
    // Reading goes ahead in blocks, so the start is kept to seek back to just behind the line. A
    // stream that cannot tell its position yields an empty line.
    const long start = std::ftell(file);
    if (start < 0)
        return;
    char block[511];
    size_t got = std::fread(block, 1, sizeof block, file);
    if (got == 0)
        return;
    const char* lf = static_cast<const char*>(std::memchr(block, '\n', got));
    long consumed;
    if (lf) {
        line.assign(block, static_cast<size_t>(lf - block));
        // The extra one is the line feed itself: "ab\r\ncd" read from offset 0 gives "ab" and
        // leaves the file at offset 4.
        consumed = static_cast<long>(lf - block) + 1;
    } else {
        line.assign(block, got);
        consumed = static_cast<long>(got);
        if (got == sizeof block) {
            // Longer than a line may be: skip the rest of it.
            for (;;) {
                const size_t more = std::fread(block, 1, sizeof block, file);
                if (more == 0)
                    break;
                const char* end = static_cast<const char*>(std::memchr(block, '\n', more));
                if (end) {
                    consumed += static_cast<long>(end - block) + 1;
                    break;
                }
                consumed += static_cast<long>(more);
            }
        }
    }
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.pop_back();
    std::fseek(file, start + consumed, SEEK_SET);
}

bool WildcardMatch(const char* pattern, const char* text)
{
    if (!pattern || !text)
        return false;
    size_t i = 0;
    size_t j = 0;
    for (;;) {
        // Tested before anything else, which also keeps the look at pattern[j + 1] below inside
        // the string.
        if (pattern[j] == '\0' || text[i] == '\0')
            return true;
        if (pattern[j] == '*') {
            // The star ends at the first text character equal to the one after it, and the choice
            // is never undone: "*.PNG" refuses "A.B.PNG", as the star stops at the first dot and
            // "P" then meets "B".
            if (pattern[j + 1] != '\0' && pattern[j + 1] == text[i]) {
                ++j;
            } else {
                // A star never takes a folder separator.
                if (text[i] == '\\')
                    return false;
                ++i;
                continue;
            }
        }
        if (pattern[j] == '?' || pattern[j] == text[i]) {
            ++i;
            ++j;
        } else {
            return false;
        }
    }
}

bool WildcardMatch(const std::string& pattern, const std::string& text)
{
    return WildcardMatch(pattern.c_str(), text.c_str());
}

void CreateFolderPath(const std::string& path)
{
    // Every prefix that ends at a separator is a folder; the root itself is not created.
    for (size_t i = 1; i < path.size(); ++i) {
        if (path[i] == '\\' || path[i] == '/') {
            const std::string folder = path.substr(0, i);
            // For "C:\x\f.txt" the prefix "C:" is passed over and "C:\x" is made. Shorter prefixes
            // come first, so a parent is tried before its child.
            if (folder.size() == 2 && folder[1] == ':')
                continue; // a drive letter
            if (!plat::DirectoryExists(folder))
                plat::CreateDirectory(folder);
        }
    }
}
