#pragma once
// The registry in place of the Windows one: keys below HKEY_CURRENT_USER, subkeys by "\", values of
// type REG_SZ, REG_BINARY and REG_DWORD (any other type number is kept as given). Key and value names
// match without regard to case and keep the spelling they were made with.
//
// Storage: one store file per application, that is per key directly below "SOFTWARE" (for
// "SOFTWARE\Tolmar\VyrnAppFramework\Game" the store is "Tolmar"; a path outside "SOFTWARE" uses its
// first part), kept at GetConfigFolder()/<store in lower case>/registry.reg ("tolmar/registry.reg";
// "<part>.hkcu/registry.reg" outside "SOFTWARE"; characters unfit for a file name as %XX). A store is read at its first use and
// written whole, atomically (temporary file + rename), after every change. A store that cannot be
// read is reported through OutputDebugString, set aside as "registry.reg.damaged" and treated as
// empty: the program goes on with defaults.
//
// File format (text, one record per line, "\n" line ends):
//   VYRNREG 1                     first line: format name and version
//   R "<store root>"              the key the store holds, e.g. "SOFTWARE\Tolmar"
//   K "<key path>"                a key, relative to the root ("" is the root itself)
//   V "<name>" <type> <hex>       a value of the key above: type in decimal, bytes in hex
//   END                           last line: a file without it is incomplete
// Inside quotes, '"', '%', bytes below 0x20 and from 0x7F on are written as %XX (hex).
//
// Handles: HKEY_CURRENT_USER and "HKEY_CURRENT_USER\SOFTWARE" always exist and hold no values.
// Thread-safe.
#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

// Value types, Windows' numbers (they are stored and recorded as they are).
constexpr uint32_t REG_NONE = 0;
constexpr uint32_t REG_SZ = 1;
constexpr uint32_t REG_BINARY = 3;
constexpr uint32_t REG_DWORD = 4;

// Result codes, Windows' numbers.
constexpr long ERROR_SUCCESS = 0;
constexpr long ERROR_FILE_NOT_FOUND = 2;    // no such key or value
constexpr long ERROR_ACCESS_DENIED = 5;     // a value on HKEY_CURRENT_USER or SOFTWARE itself
constexpr long ERROR_INVALID_HANDLE = 6;
constexpr long ERROR_INVALID_PARAMETER = 87;
constexpr long ERROR_MORE_DATA = 234;       // the caller's buffer is too small (*size tells the need)
constexpr long ERROR_CANTWRITE = 1013;      // the store file could not be written; nothing changed

// Dispositions of RegCreateKey.
constexpr uint32_t REG_CREATED_NEW_KEY = 1;
constexpr uint32_t REG_OPENED_EXISTING_KEY = 2;

struct RegKey;
using HKEY = RegKey*;
extern const HKEY HKEY_CURRENT_USER;

// Creates the key (and every missing key above it) or opens it when it exists. subKey is relative to
// parent, parts separated by "\" (empty parts are ignored).
long RegCreateKey(HKEY parent, std::string_view subKey, HKEY* result, uint32_t* disposition = nullptr);
// Opens an existing key; ERROR_FILE_NOT_FOUND when it is missing.
long RegOpenKey(HKEY parent, std::string_view subKey, HKEY* result);
// Reads a value. type (when given) gets its type. With data null, *size gets the byte count. With a
// buffer, *size is its size in and the byte count out; a buffer too small gives ERROR_MORE_DATA.
long RegQueryValue(HKEY key, std::string_view name, uint32_t* type, void* data, uint32_t* size);
// Writes a value (the bytes as given: a REG_SZ carries its terminating zero when the caller passes it).
long RegSetValue(HKEY key, std::string_view name, uint32_t type, const void* data, uint32_t size);
// Removes a value; ERROR_FILE_NOT_FOUND when it is not there.
long RegDeleteValue(HKEY key, std::string_view name);
// Gives a handle back (the predefined HKEY_CURRENT_USER is accepted and stays valid).
long RegCloseKey(HKEY key);

// Forgets every store read so far: the next use reads the files again (a restart, for tests).
void RegistryDropCache();
// The store file that holds a key path below HKEY_CURRENT_USER ("SOFTWARE\Tolmar\..."); empty for
// HKEY_CURRENT_USER and SOFTWARE themselves.
std::string RegistryStoreFile(std::string_view keyPath);

} // namespace plat
