#pragma once
// INI files in place of the Windows private-profile calls, with Windows' rules: sections and keys
// match without regard to case, names and values are trimmed of blanks, a value wrapped in matching
// quotes loses them, lines starting with ';' are comments, the first of two equal sections or keys
// counts. A missing file reads as empty. Writes keep every other line (comments included) as it was,
// write the file atomically (temporary file + rename) and never create folders.
//
// "Null" is a null pointer, as in the Windows calls. The file name is used as given ("\" or "/"); a
// bare name is relative to the current folder (there is no system folder to look in).
#include <string>
#include <string_view>

namespace plat {

// The value, or the default (trailing blanks removed; "" when null) when the key or file is missing.
// A null section gives every section name, a null key every key of the section; each name followed
// by a '\0' (the Windows list form).
std::string GetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                                    std::string_view file);

// The value read as a whole number by Windows' rules: leading blanks skipped, an optional sign, "0x",
// "0o" or "0b" switch to base 16, 8 or 2, digits read up to the first non-digit ("12ab" is 12, "ab" is
// 0), 32-bit wrap-around. The default when the key is missing or its value is empty.
int GetPrivateProfileInt(const char* section, const char* key, int defaultValue, std::string_view file);

// Writes "key=value" into the section (made at the end of the file when missing; a new key goes after
// the section's last line). A null value deletes the key, a null key deletes the whole section (header
// and lines). False with a null section, a value or key holding a line break, or when the file cannot
// be written.
bool WritePrivateProfileString(const char* section, const char* key, const char* value, std::string_view file);

} // namespace plat
