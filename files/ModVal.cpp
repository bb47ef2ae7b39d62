/*
 * Ties constants compiled into the running program to the literals in its source files, so that an
 * edited literal takes effect without a rebuild. Running code enters through ModValGetValue, which
 * on a record's first use has ModValInit enter it in the registry and write a value pointer into
 * it. ReparseModValues comes from the other side: its first call scans the loaded image for
 * records, and each call parses the sources in use and stores the results in the values the
 * records point to. Both sides meet in the registry, keyed by path and line, so line numbers on
 * disk must still match those compiled in.
 */
#include "files/ModVal.h"

#include "core/VyrnUtil.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "platform/VirtualMemory.h"

#include <cstring>
#include <vector>

// Its ten characters must agree with kModValTagLength, by which HasTag compares and the scan steps
// on.
const char* const kModValTag = "VYRNMODVAL";

namespace {

// The image holds more than our records: stop a record's text at a sane length.
constexpr size_t kMaxRecordText = 4096;

// The scan reads whole image ranges, the guard bytes the address sanitizer keeps between globals
// included; those reads are ours to make.
#if defined(__clang__) || defined(__GNUC__)
#define VYRN_NO_SANITIZE_ADDRESS __attribute__((no_sanitize_address))
#else
#define VYRN_NO_SANITIZE_ADDRESS
#endif

// Fails when no NUL turns up before end or within the first 4096 characters, so the longest text
// accepted has 4095. The scan relies on this to drop a chance match of the tag.
VYRN_NO_SANITIZE_ADDRESS bool CopyRecordText(const unsigned char* from, const unsigned char* end, std::string& out)
{
    out.clear();
    for (const unsigned char* p = from; p < end && out.size() < kMaxRecordText; ++p) {
        if (*p == 0)
            return true;
        out += static_cast<char>(*p);
    }
    return false;
}

// ASCII letters only. An underscore is no letter here, so ReparseFile takes _M( for a use, while
// FORM( is none because of the R before the M.
bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The pointer slot starts at byte 1 and so is not aligned; copying it bytewise avoids an unaligned
// load. Until byte 0 has been cleared the slot still holds its initial zeros.
ModValValue* StoredPointer(const unsigned char* record)
{
    ModValValue* value = nullptr;
    std::memcpy(&value, record + 1, sizeof value);
    return value;
}

bool HasTag(const unsigned char* record)
{
    return std::memcmp(record + kModValTagOffset, kModValTag, kModValTagLength) == 0;
}

// Values live for the run; the list keeps them reachable (the records hold them unaligned).
std::vector<ModValValue*>& AllValues()
{
    static std::vector<ModValValue*>* values = new std::vector<ModValValue*>();
    return *values;
}

void Report(ModValRegistry& registry, const std::string& text, const std::string& caption)
{
    if (registry.report)
        registry.report(text, caption);
    else
        plat::MessageBox(text, caption, plat::MB_OK | plat::MB_ICONERROR);
}

// Blank lines are kept, because ReparseFile derives the line number from the index. The '\r' of a
// Windows line end is dropped, or the test for a trailing backslash would miss it. A newline at
// the very end opens no further line.
std::vector<std::string> SplitLines(const std::string& data)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < data.size()) {
        size_t end = data.find('\n', start);
        if (end == std::string::npos)
            end = data.size();
        std::string line = data.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

// Walks one source file and stores the argument of every tweakable use that has a record. False
// after an error (already reported).
bool ReparseFile(ModValRegistry& registry, const std::string& path, ModValFile& file, const std::string& data)
{
    enum class State { Code, String, LineComment, BlockComment };
    const std::vector<std::string> lines = SplitLines(data);
    State state = State::Code;
    int startedOn = 0;
    // The map is ordered by line and the source is read downwards, so one forward pass pairs
    // records with uses.
    auto entry = file.lines.begin();
    auto fail = [&](const std::string& text) {
        Report(registry, text, "MODVAL ERROR");
        return false;
    };

    for (size_t n = 0; n < lines.size(); ++n) {
        const std::string& line = lines[n];
        const int lineNumber = static_cast<int>(n) + 1;
        const bool endsWithBackslash = !line.empty() && line.back() == '\\';
        size_t i = 0;

        // This whole line still belongs to the comment; its own last character decides whether the
        // next one does too.
        if (state == State::LineComment) {
            if (!endsWithBackslash)
                state = State::Code;
            continue;
        }
        if (state == State::BlockComment) {
            const size_t close = line.find("*/");
            if (close == std::string::npos)
                continue;
            i = close + 2;
            state = State::Code;
        }

        // Skips a string literal from i (just after its opening quote); false when the line ends in it.
        auto skipString = [&](size_t& at) {
            while (at < line.size()) {
                if (line[at] == '\\') {
                    // Steps over the escaped character as well, so \" does not close the literal.
                    // A backslash that ends the line takes the position past the end, and the
                    // result is false.
                    at += 2;
                    continue;
                }
                if (line[at] == '"') {
                    ++at;
                    return true;
                }
                ++at;
            }
            return false;
        };

        // startedOn keeps the line where the literal opened, so an error found further down names
        // its beginning.
        if (state == State::String) {
            if (!skipString(i)) {
                if (endsWithBackslash)
                    continue;
                return fail(FormatString("ERROR in %s on line %d: Error parsing quotes", path.c_str(), startedOn));
            }
            state = State::Code;
        }

        while (i < line.size()) {
            const char c = line[i];
            if (c == '"') {
                ++i;
                if (!skipString(i)) {
                    if (endsWithBackslash) {
                        state = State::String;
                        startedOn = lineNumber;
                        break;
                    }
                    return fail(FormatString("ERROR in %s on line %d: Error parsing quotes", path.c_str(), lineNumber));
                }
                continue;
            }
            // A character literal ('"' among them), not a digit separator.
            if (c == '\'' && (i == 0 || (!IsLetter(line[i - 1]) && !IsDigit(line[i - 1])))) {
                // The closing quote is expected two characters on for '"' and three for '\n'.
                // Stepping over the whole literal keeps a double quote inside it from opening a
                // string.
                size_t close = i + 1;
                if (close < line.size() && line[close] == '\\')
                    close += 2;
                else
                    ++close;
                if (close < line.size() && line[close] == '\'') {
                    i = close + 1;
                    continue;
                }
            }
            if (c == '/' && i + 1 < line.size() && line[i + 1] == '/') {
                if (endsWithBackslash) {
                    state = State::LineComment;
                    startedOn = lineNumber;
                }
                break;
            }
            if (c == '/' && i + 1 < line.size() && line[i + 1] == '*') {
                const size_t close = line.find("*/", i + 2);
                if (close == std::string::npos) {
                    state = State::BlockComment;
                    startedOn = lineNumber;
                    break;
                }
                i = close + 2;
                continue;
            }
            // Looks back from the parenthesis for M, or M1 to M9, with a non-letter in front. In x
            // = M3(7) it sees the 3, the M and then the space. An M in the first column does not
            // count, as the test needs a character before it.
            const bool use = c == '(' &&
                             ((i >= 2 && line[i - 1] == 'M' && !IsLetter(line[i - 2])) ||
                              (i >= 3 && line[i - 1] >= '1' && line[i - 1] <= '9' && line[i - 2] == 'M' &&
                               !IsLetter(line[i - 3])));
            if (use) {
                // Passes records on lines where no use was met, then takes this line's record if
                // there is one. The map holds one record per line, so a second use on the same
                // line gets none: its argument is parsed but stored nowhere.
                while (entry != file.lines.end() && entry->first < lineNumber)
                    ++entry;
                unsigned char* record = nullptr;
                if (entry != file.lines.end() && entry->first == lineNumber) {
                    record = entry->second.record;
                    ++entry;
                }
                const char* argument = line.c_str() + i + 1;
                std::string text;
                int integer = 0;
                double real = 0.0;
                // M(1.5f) is no text for want of a quote and no integer because '.' stands where
                // ')' must, so it comes out as the float 1.5 with the integer left at 0. An
                // argument that fits none of the three ends the reparse even without a record, so
                // M(kSpeed) in a file in use is an error.
                const bool isText = ParseModValString(argument, text);
                const bool isInteger = !isText && ParseModValInt(argument, integer);
                const bool isReal = !isText && !isInteger && ParseModValFloat(argument, real);
                if (!isText && !isInteger && !isReal)
                    return fail(FormatString("ERROR in %s on line %d.  Parsing Error.", path.c_str(), lineNumber));
                // A float constant edited to a whole number keeps that number.
                if (isInteger)
                    real = integer;
                // A use whose code has not run yet still has its state byte set; it gets its value
                // here, so the edited constant is ready for its first execution if the record can
                // be written.
                if (record && HasTag(record)) {
                    ModValValue* value = record[0] ? ModValInit(record, registry) : StoredPointer(record);
                    if (value) {
                        value->m_fValue = real;
                        value->m_iValue = integer;
                        value->m_strValue = text;
                        value->m_bValid = true;
                    }
                }
            }
            // Going on right behind the parenthesis lets the string case above step over a text
            // argument.
            ++i;
        }
    }
    switch (state) {
    case State::String:
        return fail(FormatString("ERROR in %s on line %d: Error parsing quotes", path.c_str(), startedOn));
    case State::LineComment:
        return fail(FormatString("ERROR in %s on line %d: Error parsing c++ comment", path.c_str(), startedOn));
    case State::BlockComment:
        return fail(FormatString("ERROR in %s on line %d: Error parsing c comment", path.c_str(), startedOn));
    default:
        return true;
    }
}

} // namespace

ModValRegistry& GetModValRegistry()
{
    static ModValRegistry registry;
    return registry;
}

// The last position tried is end - length, so no comparison reads past end. An empty tag, or a
// range shorter than the tag, gives null.
VYRN_NO_SANITIZE_ADDRESS const unsigned char* FindModValTag(const unsigned char* begin, const unsigned char* end,
                                                            const char* tag)
{
    const size_t length = std::strlen(tag);
    if (!begin || !end || length == 0 || end < begin || static_cast<size_t>(end - begin) < length)
        return nullptr;
    const unsigned char first = static_cast<unsigned char>(tag[0]);
    for (const unsigned char* p = begin; p + length <= end; ++p) {
        if (*p != first)
            continue;
        size_t k = 1;
        while (k < length && p[k] == static_cast<unsigned char>(tag[k]))
            ++k;
        if (k == length)
            return p;
    }
    return nullptr;
}

bool ParseModValLineInfo(std::string& text, int& line, int& number)
{
    size_t start = text.size();
    bool comma = false;
    while (start > 0) {
        const char c = text[start - 1];
        if (IsDigit(c)) {
            --start;
        } else if (c == ',' && !comma) {
            comma = true;
            --start;
        } else {
            break;
        }
    }
    if (start == text.size() || start == 0)
        return false;
    const std::string tail = text.substr(start);
    const size_t at = tail.find(',');
    if (at == std::string::npos || at == 0 || at + 1 == tail.size())
        return false;
    int first = 0;
    int second = 0;
    if (!StringToInt(tail.substr(0, at), first) || !StringToInt(tail.substr(at + 1), second))
        return false;
    text.resize(start);
    line = first;
    number = second;
    return true;
}

bool ScanModValRange(const unsigned char* start, size_t size, ModValRegistry& registry)
{
    if (!start || size == 0)
        return false;
    const unsigned char* end = start + size;
    bool found = false;
    for (const unsigned char* tag = FindModValTag(start, end, kModValTag); tag;
         tag = FindModValTag(tag + kModValTagLength, end, kModValTag)) {
        // A record has nine bytes before its tag, the state and the pointer; a hit closer to the
        // start has no room for them.
        if (static_cast<size_t>(tag - start) < kModValTagOffset)
            continue;
        std::string text;
        // The tag alone proves nothing: the string constant behind kModValTag lies in the image
        // too. Its text is empty up to the NUL, which ParseModValLineInfo refuses.
        if (!CopyRecordText(tag + kModValTagLength, end, text))
            continue;
        int line = 0;
        int number = 0;
        if (!ParseModValLineInfo(text, line, number))
            continue;
        // Of two records with the same path and line, the one at the higher address stays. A file
        // already marked inUse by running code keeps its mark.
        registry.files[text].lines[line] = ModValLine{const_cast<unsigned char*>(tag - kModValTagOffset), number};
        found = true;
    }
    return found;
}

void ScanModValMemory(ModValRegistry& registry)
{
    // Neighbouring readable mappings of an image make one range; the first range holding records
    // is the executable's.
    uintptr_t rangeStart = 0;
    size_t rangeSize = 0;
    for (const plat::MemoryBasicInformation& region : plat::QueryMemoryRegions()) {
        const bool image = region.Type == plat::MEM_IMAGE && region.IsReadable();
        // Regions at 0x1000 (size 0x1000) and 0x2000 (size 0x3000) become one range of 0x4000
        // bytes, so a record lying across their border is still found whole.
        if (image && rangeSize != 0 && rangeStart + rangeSize == region.BaseAddress) {
            rangeSize += region.RegionSize;
            continue;
        }
        if (rangeSize != 0 && ScanModValRange(reinterpret_cast<const unsigned char*>(rangeStart), rangeSize, registry))
            return;
        rangeStart = image ? region.BaseAddress : 0;
        rangeSize = image ? region.RegionSize : 0;
    }
    // The loop scans a range only when a later region closes it, so the last one is left for here.
    if (rangeSize != 0)
        ScanModValRange(reinterpret_cast<const unsigned char*>(rangeStart), rangeSize, registry);
}

// Makes the record's first nine bytes writable for the store and then restores the old protection.
// State and pointer belong together: a cleared state byte tells ModValGetValue and ReparseFile to
// use the slot as it stands.
ModValValue* NewModValValue(unsigned char* record)
{
    auto* value = new ModValValue();
    AllValues().push_back(value);
    uint32_t old = 0;
    const bool changed = plat::VirtualProtect(record, kModValTagOffset, plat::PAGE_READWRITE, &old);
    if (!changed) {
        // A refused change does not matter if the memory is read-write already, so its present
        // protection decides.
        plat::MemoryBasicInformation info;
        if (!plat::VirtualQuery(record, &info) || info.Protect != plat::PAGE_READWRITE)
            return value; // the record stays as it is; this use gets its own value each time
    }
    record[0] = 0;
    std::memcpy(record + 1, &value, sizeof value);
    if (changed && old != plat::PAGE_READWRITE) {
        uint32_t ignored = 0;
        plat::VirtualProtect(record, kModValTagOffset, old, &ignored);
    }
    return value;
}

// Marking the file in use is what makes ReparseModValues read it, and emplace leaves an entry made
// by the scan as it is. The new value starts with m_bValid false, so ModValUse keeps returning the
// compiled constant until a reparse fills it. A record whose text does not parse still gets a
// value.
ModValValue* ModValInit(unsigned char* record, ModValRegistry& registry)
{
    std::string text(reinterpret_cast<const char*>(record + kModValTextOffset));
    int line = 0;
    int number = 0;
    if (ParseModValLineInfo(text, line, number)) {
        ModValFile& file = registry.files[text];
        file.inUse = true;
        file.lines.emplace(line, ModValLine{record, number});
    }
    return NewModValValue(record);
}

ModValValue* ModValInit(unsigned char* record)
{
    return ModValInit(record, GetModValRegistry());
}

ModValValue* ModValGetValue(unsigned char* record)
{
    if (!record)
        return nullptr;
    if (record[0])
        return ModValInit(record);
    return StoredPointer(record);
}

// Knows the four escapes handled below; another one fails, as does a text not closed on its line.
// out stays empty unless the whole literal was read, and what follows the closing quote is not
// looked at.
bool ParseModValString(const char* argument, std::string& out)
{
    out.clear();
    if (!argument || *argument != '"')
        return false;
    std::string text;
    const char* p = argument + 1;
    for (;; ++p) {
        if (*p == 0)
            return false;
        if (*p == '"')
            break;
        if (*p == '\\') {
            ++p;
            switch (*p) {
            case 'n': text += '\n'; break;
            case 't': text += '\t'; break;
            case '\\': text += '\\'; break;
            case '"': text += '"'; break;
            default: return false;
            }
            continue;
        }
        text += *p;
    }
    out = text;
    return true;
}

namespace {

// Past the '-' a number may start with.
const char* SkipMinus(const char* p, bool& negative)
{
    negative = *p == '-';
    return negative ? p + 1 : p;
}

// The decimal digits from p on, added onto value; digits counts them. Returns where they stop.
template <typename T>
const char* ReadDecimalDigits(const char* p, T& value, int& digits)
{
    // A value of 0 could mean "0" or nothing at all, so the callers go by digits to refuse an
    // argument without any.
    for (; IsDigit(*p); ++p, ++digits)
        value = value * 10 + static_cast<T>(*p - '0');
    return p;
}

} // namespace

// Accepts decimal and 0x numbers with ')' directly after the last digit; that strictness leaves
// 1.5 and 2f to ParseModValFloat. 0x1F) gives 1 * 16 + 15 = 31.
bool ParseModValInt(const char* argument, int& out)
{
    out = 0;
    if (!argument)
        return false;
    bool negative = false;
    const char* p = SkipMinus(argument, negative);
    uint32_t value = 0;
    int digits = 0;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        p += 2;
        for (;; ++p, ++digits) {
            const char c = *p;
            uint32_t d = 0;
            if (IsDigit(c))
                d = static_cast<uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f')
                d = static_cast<uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                d = static_cast<uint32_t>(c - 'A' + 10);
            else
                break;
            value = value * 16 + d;
        }
    } else {
        p = ReadDecimalDigits(p, value, digits);
    }
    if (digits == 0 || *p != ')')
        return false;
    // Unsigned negation is defined for every value: 5 becomes 4294967291, which is -5 as an int.
    // 0xFFFFFFFF likewise comes out as -1.
    out = static_cast<int>(negative ? 0u - value : value);
    return true;
}

// For -2.25f) the whole part gives 2, the fraction adds 2 * 0.1 and 5 * 0.01, and the sign comes
// last. Digits on one side of the point are enough, so .5 and 5. are read while a lone point is
// refused. Exponents and a capital F are not accepted.
bool ParseModValFloat(const char* argument, double& out)
{
    out = 0.0;
    if (!argument)
        return false;
    bool negative = false;
    const char* p = SkipMinus(argument, negative);
    double value = 0.0;
    int digits = 0;
    p = ReadDecimalDigits(p, value, digits);
    if (*p == '.') {
        double weight = 0.1;
        for (++p; IsDigit(*p); ++p, ++digits) {
            value += (*p - '0') * weight;
            weight *= 0.1;
        }
    }
    if (digits == 0)
        return false;
    if (*p == 'f')
        ++p;
    if (*p != ')')
        return false;
    out = negative ? -value : value;
    return true;
}

// Parses every file in use again whether or not its time is newer; the times only decide about the
// closing warning. An error ends the pass: values stored before it stay, and files later in path
// order are not read.
void ReparseModValues(ModValRegistry& registry)
{
    if (!registry.scanned) {
        registry.scanned = true;
        // The program file's own time is the starting point, so a source saved after the build
        // counts as changed.
        registry.newestTime = GetFileModTime(plat::GetModuleFileName());
        ScanModValMemory(registry);
    }
    bool changed = false;
    std::string list;
    for (auto& [path, file] : registry.files) {
        // The scan also registers files none of whose uses has run yet; these are passed over.
        if (!file.inUse)
            continue;
        const int64_t time = GetFileModTime(path);
        if (time > registry.newestTime) {
            changed = true;
            registry.newestTime = time;
        }
        if (!list.empty())
            list += "\r\n  ";
        list += path;
        std::string data;
        if (!plat::FileExists(path) || !plat::ReadWholeFile(path, &data)) {
            Report(registry, "ERROR: Unable to open " + path + " for reparsing.", "MODVAL ERROR!");
            return;
        }
        if (!ReparseFile(registry, path, file, data))
            return;
    }
    if (!changed)
        Report(registry, "WARNING: No file changes detected.  Files parsed: \r\n  " + (list.empty() ? std::string("none") : list),
               "MODVAL WARNING!");
}

void ReparseModValues()
{
    ReparseModValues(GetModValRegistry());
}
