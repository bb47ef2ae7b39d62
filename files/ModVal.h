#pragma once
// Tweakable constants: a developer writes a constant as M(value); while the game runs, he edits the
// value in the source file and presses the debug key, which runs ReparseModValues: the changed source
// files are read again, every M( use is found on its line and its new argument (text, integer or
// float) is stored in the value the use's record points to.
//
// Each use leaves a record in the executable's data (bytes from its start):
//   0      state, non-zero until the record has been initialised
//   1..8   pointer to its ModValValue (8 bytes in our 64-bit build)
//   9..18  the tag "VYRNMODVAL"
//   19..   the source path, the line number, ",", a second number, NUL
// The reparse finds the records by scanning the image memory for the tag.
//
// Include this header after every other one: the macro M would otherwise rewrite their own M(.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <type_traits>

struct ModValValue {
    bool m_bValid = false;
    int32_t m_iValue = 0;
    double m_fValue = 0.0;
    std::string m_strValue;
};

constexpr size_t kModValPointerSize = 8;
static_assert(sizeof(ModValValue*) == kModValPointerSize, "the record's pointer slot is 8 bytes");
constexpr size_t kModValTagOffset = 1 + kModValPointerSize;
constexpr size_t kModValTagLength = 10;
constexpr size_t kModValTextOffset = kModValTagOffset + kModValTagLength;
extern const char* const kModValTag; // "VYRNMODVAL"

struct ModValLine {
    unsigned char* record = nullptr;
    int number = 0;
};

struct ModValFile {
    bool inUse = false;
    std::map<int, ModValLine> lines;
};

struct ModValRegistry {
    std::map<std::string, ModValFile> files;
    // Set by the first reparse, which also scans the memory.
    bool scanned = false;
    // The newest modification time met (seconds since 1970).
    int64_t newestTime = 0;
    // Shows a message (text, caption); a message box unless replaced.
    std::function<void(const std::string&, const std::string&)> report;
};

// The process's registry, built on first use.
ModValRegistry& GetModValRegistry();

// The debug key's action.
void ReparseModValues();
void ReparseModValues(ModValRegistry& registry);

// Registers the records of the loaded image (the first image range that holds any).
void ScanModValMemory(ModValRegistry& registry);
// Registers the records in one range; true when at least one was registered.
bool ScanModValRange(const unsigned char* start, size_t size, ModValRegistry& registry);
// The next tag in [begin, end), or null.
const unsigned char* FindModValTag(const unsigned char* begin, const unsigned char* end, const char* tag);
// "path123,4": the path is left in text, 123 and 4 come out. False (text unchanged) when the text does
// not end in two numbers joined by a comma after a non-empty path.
bool ParseModValLineInfo(std::string& text, int& line, int& number);

// First use of a record: marks its file as in use (and its line known) and gives it a new value.
ModValValue* ModValInit(unsigned char* record, ModValRegistry& registry);
ModValValue* ModValInit(unsigned char* record);
ModValValue* NewModValValue(unsigned char* record);
// The record's value, initialising the record on first use; null when it cannot be written.
ModValValue* ModValGetValue(unsigned char* record);

// Argument parsers; each reads from the character after the opening parenthesis.
bool ParseModValString(const char* argument, std::string& out);
bool ParseModValInt(const char* argument, int& out);
bool ParseModValFloat(const char* argument, double& out);

// The constant, or the value the last reparse stored for it.
template <class T>
T ModValUse(unsigned char* record, T value)
{
    const ModValValue* stored = ModValGetValue(record);
    if (!stored || !stored->m_bValid)
        return value;
    if constexpr (std::is_same_v<T, const char*>)
        return stored->m_strValue.c_str();
    else if constexpr (std::is_floating_point_v<T>)
        return static_cast<T>(stored->m_fValue);
    else if constexpr (std::is_integral_v<T>)
        return static_cast<T>(stored->m_iValue);
    else
        return value;
}

#define VYRN_MODVAL_TEXT(x) #x
#define VYRN_MODVAL_NUMBER(x) VYRN_MODVAL_TEXT(x)
// The record of one use, in the image's writable data.
#define VYRN_MODVAL_RECORD                                                                              \
    ([]() -> unsigned char* {                                                                            \
        static unsigned char record[] = "\x01" "\0\0\0\0\0\0\0\0" "VYRNMODVAL" __FILE__ VYRN_MODVAL_NUMBER( \
            __LINE__) "," VYRN_MODVAL_NUMBER(__COUNTER__);                                               \
        return record;                                                                                   \
    }())
// A tweakable constant. Keep a use on one line, one to a line.
#define M(value) ModValUse(VYRN_MODVAL_RECORD, value)
