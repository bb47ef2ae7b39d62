/*
 * Keeps registry-like keys and values in memory, backed by one text file per store. A handle is
 * just a path: each call that touches a value or key turns that path into a store file and a
 * relative key, takes the one lock and finds the store, which is parsed from its file at first
 * use. Changes are made on a copy of the store, written out, and only then put in place of the old
 * one. Names are compared in folded form everywhere, while the spelling is kept beside them.
 */
#include "platform/Registry.h"

#include "platform/DebugOutput.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"

#include <sys/stat.h>

#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace plat {

// What a handle points to. It holds no pointer into a store, so it outlives RegistryDropCache, and
// every use looks the key up anew; a key that is gone by then gives ERROR_FILE_NOT_FOUND.
struct RegKey {
    std::vector<std::string> parts; // the full path below HKEY_CURRENT_USER
    bool predefined = false;
};

namespace {

// The empty path stands for the top key. It is a static object, so the predefined flag must keep
// RegCloseKey from deleting it.
RegKey gCurrentUser{{}, true};

constexpr std::string_view kMagic = "VYRNREG 1";

struct StoredValue {
    std::string name;
    uint32_t type = REG_NONE;
    std::string data;
};

struct StoredKey {
    std::string path; // relative to the store's root, spelled as made
    std::vector<StoredValue> values;
};

// Which file, of what size, written when: another writer's change or a removal shows in it.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    struct timespec written {};
    bool operator==(const FileStamp& o) const
    {
        return device == o.device && inode == o.inode && size == o.size && written.tv_sec == o.written.tv_sec &&
               written.tv_nsec == o.written.tv_nsec;
    }
};

// Empty when the file cannot be examined, for example because it is not there.
std::optional<FileStamp> StampOf(const std::string& file)
{
    struct stat st;
    if (::stat(file.c_str(), &st) != 0)
        return std::nullopt;
    return FileStamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim};
}

struct Store {
    std::string root;                      // "SOFTWARE\Tolmar"
    // The map's order makes Serialize give the same text for the same content, which Save's
    // comparison relies on. The root has the path "" and sorts first.
    std::map<std::string, StoredKey> keys; // by folded relative path
    std::string saved;                     // the text the file holds since we read or wrote it
    std::optional<FileStamp> savedStamp;   // the file as it was then
};

// Guards gStores and everything in it. The public calls hold it from finding a store until they
// are done with it, since GetStore hands out a reference that RegistryDropCache would invalidate.
std::mutex gMutex;
std::map<std::string, Store> gStores; // by file path: a changed config folder means other stores

// Folds A to Z only, without the locale, so the same name gives the same map key and folder on
// every system. Bytes from 0x80 on stay as they are.
std::string Fold(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    return out;
}

std::vector<std::string> SplitKeyPath(std::string_view path)
{
    std::vector<std::string> parts;
    size_t pos = 0;
    // The bound includes path.size(), so an empty path or a trailing "\" makes one more round,
    // which finds an empty part and drops it. "A\\B\" with its doubled separator gives just A and
    // B.
    while (pos <= path.size()) {
        size_t end = path.find('\\', pos);
        if (end == std::string_view::npos)
            end = path.size();
        if (end > pos)
            parts.emplace_back(path.substr(pos, end - pos));
        pos = end + 1;
    }
    return parts;
}

// Joins the parts from `from` up to, but not including, `to`; an equal pair gives "", the path of
// a store's root.
std::string Join(const std::vector<std::string>& parts, size_t from, size_t to)
{
    std::string out;
    for (size_t i = from; i < to; ++i) {
        if (i > from)
            out += '\\';
        out += parts[i];
    }
    return out;
}

// Where a key lives: the store's root (the first one or two parts) and the path below it.
struct Location {
    std::string root;
    std::string relative;
    std::string file;
};

// A part of a store's root as a folder name: only plain characters, the rest as %XX (a leading "."
// too, so that no name is "." or ".." or hidden).
std::string FolderName(std::string_view part)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (const char ch : part) {
        const auto c = static_cast<unsigned char>(ch);
        // A dot is plain only after something was written: ".." becomes "%2E.", while "a.b" stays
        // as it is.
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '_' || c == ' ' || (c == '.' && !out.empty());
        if (plain) {
            out += ch;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Empty for HKEY_CURRENT_USER and SOFTWARE themselves, which belong to no store; each caller
// decides what that means. "SOFTWARE\Tolmar\Game" gives the root "SOFTWARE\Tolmar", the relative
// path "Game" and the folder "tolmar", while "Console\Font" gives the root "Console", the relative
// path "Font" and the folder "console.hkcu".
std::optional<Location> Locate(const std::vector<std::string>& parts)
{
    if (parts.empty())
        return std::nullopt;
    const bool software = Fold(parts[0]) == "software";
    if (software && parts.size() < 2)
        return std::nullopt;
    const size_t rootSize = software ? 2 : 1;
    Location loc;
    loc.root = Join(parts, 0, rootSize);
    loc.relative = Join(parts, rootSize, parts.size());
    // Folded: "Tolmar" and "TOLMAR" are one key, so they must be one file.
    const std::string folder = software ? FolderName(Fold(parts[1])) : FolderName(Fold(parts[0])) + ".hkcu";
    loc.file = GetConfigFolder() + "/" + folder + "/registry.reg";
    return loc;
}

// Escaping line ends keeps a record on one line, and escaping the quote and percent signs lets
// Unquote find the true end of the name. The name 5%" is written as "5%25%22".
std::string Quote(std::string_view s)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out = "\"";
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c >= 0x7F || c == '"' || c == '%') {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += ch;
        }
    }
    out += '"';
    return out;
}

// Takes both cases, since Quote writes capital digits and Serialize small ones; -1 marks any other
// character.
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

// Reads a quoted token at line[pos]; advances pos past the closing quote.
bool Unquote(std::string_view line, size_t& pos, std::string* out)
{
    if (pos >= line.size() || line[pos] != '"')
        return false;
    out->clear();
    for (++pos; pos < line.size(); ++pos) {
        const char c = line[pos];
        if (c == '"') {
            ++pos;
            return true;
        }
        if (c == '%') {
            // Both digits must lie inside the line before they are read.
            if (pos + 2 >= line.size())
                return false;
            const int hi = HexDigit(line[pos + 1]);
            const int lo = HexDigit(line[pos + 2]);
            if (hi < 0 || lo < 0)
                return false;
            out->push_back(static_cast<char>(hi * 16 + lo));
            // Moves to the second digit; the loop's own step then goes on to the character after
            // it.
            pos += 2;
        } else {
            out->push_back(c);
        }
    }
    // The line ended before a closing quote.
    return false;
}

// A REG_DWORD named Size with the bytes 80 02 00 00 becomes V "Size" 4 80020000. A value without
// bytes still gets the blank after its type, which Parse demands.
std::string Serialize(const Store& store)
{
    static const char* hex = "0123456789abcdef";
    std::string out(kMagic);
    out += "\nR " + Quote(store.root) + "\n";
    for (const auto& [folded, key] : store.keys) {
        out += "K " + Quote(key.path) + "\n";
        for (const StoredValue& v : key.values) {
            out += "V " + Quote(v.name) + " " + std::to_string(v.type) + " ";
            for (const char ch : v.data) {
                const auto c = static_cast<unsigned char>(ch);
                out += hex[c >> 4];
                out += hex[c & 15];
            }
            out += "\n";
        }
    }
    out += "END\n";
    return out;
}

// Parses a store file; on a fault returns false with the line number and reason.
bool Parse(std::string_view text, const std::string& root, Store* store, std::string* why)
{
    size_t lineNo = 0;
    size_t pos = 0;
    StoredKey* current = nullptr;
    bool ended = false;
    const auto fail = [&](const std::string& reason) {
        *why = "line " + std::to_string(lineNo) + ": " + reason;
        return false;
    };
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        // After END only empty lines may follow.
        if (ended) {
            if (!line.empty())
                return fail("text after END");
            continue;
        }
        if (lineNo == 1) {
            if (line != kMagic)
                return fail("not a settings store");
            continue;
        }
        if (line == "END") {
            ended = true;
            continue;
        }
        if (line.size() < 2 || line[1] != ' ')
            return fail("unknown record");
        size_t p = 2;
        std::string token;
        if (!Unquote(line, p, &token))
            return fail("bad name");
        if (line[0] == 'R') {
            // Compared in folded form, because the root is spelled as the caller who first reached
            // the store wrote it, which may differ from the file.
            if (p != line.size() || Fold(token) != Fold(root))
                return fail("store of another key");
        } else if (line[0] == 'K') {
            if (p != line.size())
                return fail("bad key record");
            // Keep the store consistent: every key's parents exist.
            const std::vector<std::string> parts = SplitKeyPath(token);
            // Starts at 0 so that the root "" is made as well: "Game\Video" ensures "", "Game" and
            // "Game\Video". Keys already there keep their spelling, and current ends on the last
            // and deepest one, which takes the V records that follow. The pointer stays good
            // because a std::map does not move its entries when others are added.
            for (size_t n = 0; n <= parts.size(); ++n) {
                const std::string path = Join(parts, 0, n);
                auto [it, added] = store->keys.try_emplace(Fold(path));
                if (added)
                    it->second.path = path;
                current = &it->second;
            }
        } else if (line[0] == 'V') {
            if (!current)
                return fail("value outside a key");
            if (p >= line.size() || line[p] != ' ')
                return fail("bad value record");
            ++p;
            uint64_t type = 0;
            size_t digits = 0;
            // Ten digits are enough for any 32-bit number and cannot overflow the 64-bit sum; the
            // range is checked afterwards. An eleventh digit is left standing and fails the test
            // for a blank.
            while (p < line.size() && line[p] >= '0' && line[p] <= '9' && digits < 10) {
                type = type * 10 + static_cast<uint64_t>(line[p] - '0');
                ++p;
                ++digits;
            }
            if (digits == 0 || type > 0xFFFFFFFFu || p >= line.size() || line[p] != ' ')
                return fail("bad value type");
            ++p;
            const std::string_view hexText = line.substr(p);
            // Two digits make one byte, so an odd count cannot be right. No digits at all is an
            // empty value.
            if (hexText.size() % 2 != 0)
                return fail("bad value bytes");
            StoredValue v;
            v.name = token;
            v.type = static_cast<uint32_t>(type);
            v.data.reserve(hexText.size() / 2);
            for (size_t i = 0; i < hexText.size(); i += 2) {
                const int hi = HexDigit(hexText[i]);
                const int lo = HexDigit(hexText[i + 1]);
                if (hi < 0 || lo < 0)
                    return fail("bad value bytes");
                v.data.push_back(static_cast<char>(hi * 16 + lo));
            }
            // Names must be unique within a key without regard to case, as FindValue returns the
            // first match. When a file repeats a name, the later record takes the place of the
            // earlier one.
            bool replaced = false;
            for (StoredValue& old : current->values)
                if (Fold(old.name) == Fold(v.name)) {
                    old = v;
                    replaced = true;
                }
            if (!replaced)
                current->values.push_back(std::move(v));
        } else {
            return fail("unknown record");
        }
    }
    // END is written last, so its absence shows a file that was cut short.
    if (!ended)
        return fail("incomplete (no END)");
    return true;
}

// The store a location names, read on first use. Caller holds gMutex.
Store& GetStore(const Location& loc)
{
    auto it = gStores.find(loc.file);
    if (it != gStores.end())
        return it->second;
    // When there is no file, the store stays without keys and without a stamp, and the missing
    // stamp makes the first Save write it.
    Store store;
    store.root = loc.root;
    // First use in this run: what an interrupted save of an earlier run left beside the file goes.
    RemoveStaleTemporaryFiles(loc.file.substr(0, loc.file.rfind('/')));
    std::string text;
    if (ReadWholeFile(loc.file, &text)) {
        std::string why;
        // Parsed into an object of its own, so that records read before a fault do not end up in
        // the store.
        Store parsed;
        parsed.root = loc.root;
        if (Parse(text, loc.root, &parsed, &why)) {
            store = std::move(parsed);
            // Our own text of the content, not the bytes read: a file that differs merely in hex
            // case or root spelling is then not rewritten as long as its content stays the same.
            store.saved = Serialize(store);
            store.savedStamp = StampOf(loc.file);
        } else {
            const std::string aside = loc.file + ".damaged";
            MoveFileReplace(loc.file, aside);
            OutputDebugString("Settings store " + loc.file + " is damaged (" + why + "); set aside as " + aside +
                              ", starting with empty settings\n");
        }
    }
    return gStores.emplace(loc.file, std::move(store)).first->second;
}

// A store whose text is what the file already holds, the file untouched since, is not written again:
// the game sets its settings at every start, mostly to what they were, and each write waits for the
// disk.
bool Save(const Location& loc, Store& store)
{
    std::string text = Serialize(store);
    // The stamp must be present: two empty ones compare equal, and a file that is not there would
    // pass as written. Another size, time or inode since our last access forces a write even when
    // the text is the same.
    if (store.savedStamp && text == store.saved && StampOf(loc.file) == store.savedStamp)
        return true;
    const std::string folder = loc.file.substr(0, loc.file.rfind('/'));
    if (!CreateDirectoryPath(folder) || !WriteFileAtomic(loc.file, text))
        return false;
    store.saved = std::move(text);
    // Taken after the write, since the file then has a new time and the earlier stamp would no
    // longer match.
    store.savedStamp = StampOf(loc.file);
    return true;
}

// Applies a change to a copy and keeps it only when the file took it, so memory and disk agree.
template <typename F>
long Change(const Location& loc, F&& change)
{
    // The caller holds gMutex. The change gets a full copy of the store and returns a result code;
    // with any code but ERROR_SUCCESS the copy is dropped and nothing is written. Save updates
    // saved and savedStamp in the copy, so they come into force together with the new content.
    Store& store = GetStore(loc);
    Store next = store;
    const long result = change(next);
    if (result != ERROR_SUCCESS)
        return result;
    if (!Save(loc, next))
        return ERROR_CANTWRITE;
    store = std::move(next);
    return ERROR_SUCCESS;
}

// Change() of the key a location names; a key that is not there is not found.
template <typename F>
long ChangeKey(const Location& loc, F&& change)
{
    return Change(loc, [&](Store& store) {
        const auto it = store.keys.find(Fold(loc.relative));
        if (it == store.keys.end())
            return ERROR_FILE_NOT_FOUND;
        return change(it->second);
    });
}

// The result points into the key's values and holds only until a value is added to or removed from
// them.
StoredValue* FindValue(StoredKey& key, std::string_view name)
{
    const std::string folded = Fold(name);
    for (StoredValue& v : key.values)
        if (Fold(v.name) == folded)
            return &v;
    return nullptr;
}

HKEY NewHandle(std::vector<std::string> parts)
{
    auto* key = new RegKey;
    key->parts = std::move(parts);
    return key;
}

// The handle's path with the subkey's parts behind it. An empty subKey gives the parent's own
// path, so opening it makes a second handle to the same key.
std::vector<std::string> ChildParts(HKEY parent, std::string_view subKey)
{
    std::vector<std::string> parts = parent->parts;
    for (std::string& p : SplitKeyPath(subKey))
        parts.push_back(std::move(p));
    return parts;
}

} // namespace

const HKEY HKEY_CURRENT_USER = &gCurrentUser;

long RegCreateKey(HKEY parent, std::string_view subKey, HKEY* result, uint32_t* disposition)
{
    // A missing parent is reported first, even when result is null too.
    if (!parent || !result)
        return parent ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE;
    std::vector<std::string> parts = ChildParts(parent, subKey);
    const std::optional<Location> loc = Locate(parts);
    // Set when at least one key on the path was added. Since a key's parents are always made with
    // it, this also tells whether the key itself is new.
    bool created = false;
    if (loc) {
        std::lock_guard lock(gMutex);
        const std::vector<std::string> rel = SplitKeyPath(loc->relative);
        // This goes through Change even when the key exists; the text is then the same, and Save
        // leaves an untouched file alone.
        const long r = Change(*loc, [&](Store& store) {
            for (size_t n = 0; n <= rel.size(); ++n) {
                const std::string path = Join(rel, 0, n);
                auto [it, added] = store.keys.try_emplace(Fold(path));
                if (added) {
                    it->second.path = path;
                    created = true;
                }
            }
            return ERROR_SUCCESS;
        });
        // On failure no handle is made, and result and disposition stay as the caller had them.
        if (r != ERROR_SUCCESS)
            return r;
    }
    if (disposition)
        *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    *result = NewHandle(std::move(parts));
    return ERROR_SUCCESS;
}

long RegOpenKey(HKEY parent, std::string_view subKey, HKEY* result)
{
    if (!parent || !result)
        return parent ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE;
    std::vector<std::string> parts = ChildParts(parent, subKey);
    // Without a location the path is HKEY_CURRENT_USER or SOFTWARE, which opens without looking at
    // any store.
    if (const std::optional<Location> loc = Locate(parts)) {
        std::lock_guard lock(gMutex);
        const Store& store = GetStore(*loc);
        if (store.keys.find(Fold(loc->relative)) == store.keys.end())
            return ERROR_FILE_NOT_FOUND;
    }
    *result = NewHandle(std::move(parts));
    return ERROR_SUCCESS;
}

long RegQueryValue(HKEY key, std::string_view name, uint32_t* type, void* data, uint32_t* size)
{
    if (!key)
        return ERROR_INVALID_HANDLE;
    if (data && !size)
        return ERROR_INVALID_PARAMETER;
    const std::optional<Location> loc = Locate(key->parts);
    if (!loc)
        return ERROR_FILE_NOT_FOUND;
    std::lock_guard lock(gMutex);
    Store& store = GetStore(*loc);
    const auto it = store.keys.find(Fold(loc->relative));
    if (it == store.keys.end())
        return ERROR_FILE_NOT_FOUND;
    const StoredValue* v = FindValue(it->second, name);
    if (!v)
        return ERROR_FILE_NOT_FOUND;
    // Set before the buffer is checked, so the caller learns the type even with ERROR_MORE_DATA.
    if (type)
        *type = v->type;
    const auto needed = static_cast<uint32_t>(v->data.size());
    if (data) {
        // For a value of 12 bytes and a buffer of 8, *size becomes 12 and the buffer is not
        // touched; the caller can try again with enough room.
        if (*size < needed) {
            *size = needed;
            return ERROR_MORE_DATA;
        }
        if (needed > 0)
            std::memcpy(data, v->data.data(), needed);
    }
    if (size)
        *size = needed;
    return ERROR_SUCCESS;
}

long RegSetValue(HKEY key, std::string_view name, uint32_t type, const void* data, uint32_t size)
{
    if (!key)
        return ERROR_INVALID_HANDLE;
    // Null data with size 0 is allowed and stores an empty value.
    if (!data && size > 0)
        return ERROR_INVALID_PARAMETER;
    const std::optional<Location> loc = Locate(key->parts);
    if (!loc)
        return ERROR_ACCESS_DENIED;
    std::lock_guard lock(gMutex);
    return ChangeKey(*loc, [&](StoredKey& stored) {
        StoredValue v;
        v.name = std::string(name);
        v.type = type;
        // Copied by length, so zero bytes inside the data are kept.
        v.data.assign(static_cast<const char*>(data), size);
        if (StoredValue* old = FindValue(stored, name)) {
            old->type = type;
            old->data = std::move(v.data); // the name keeps its first spelling, as Windows keeps it
        } else {
            stored.values.push_back(std::move(v));
        }
        return ERROR_SUCCESS;
    });
}

long RegDeleteValue(HKEY key, std::string_view name)
{
    if (!key)
        return ERROR_INVALID_HANDLE;
    const std::optional<Location> loc = Locate(key->parts);
    if (!loc)
        return ERROR_FILE_NOT_FOUND;
    std::lock_guard lock(gMutex);
    return ChangeKey(*loc, [&](StoredKey& stored) {
        const StoredValue* v = FindValue(stored, name);
        if (!v)
            return ERROR_FILE_NOT_FOUND;
        // The pointer's distance from the first element is the index to erase: 2 for the third
        // value.
        stored.values.erase(stored.values.begin() + (v - stored.values.data()));
        return ERROR_SUCCESS;
    });
}

long RegCloseKey(HKEY key)
{
    if (!key)
        return ERROR_INVALID_HANDLE;
    // Frees the handle alone; the key and its values stay in the store.
    if (!key->predefined)
        delete key;
    return ERROR_SUCCESS;
}

void RegistryDropCache()
{
    std::lock_guard lock(gMutex);
    // Loses no settings, since Change puts a change into memory only after Save has succeeded.
    gStores.clear();
}

std::string RegistryStoreFile(std::string_view keyPath)
{
    // Works out the path alone, without reading a store, so it needs no lock and the file need not
    // exist.
    const std::optional<Location> loc = Locate(SplitKeyPath(keyPath));
    return loc ? loc->file : std::string();
}

} // namespace plat
