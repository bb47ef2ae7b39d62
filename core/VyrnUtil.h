#pragma once
// Everyday helpers of the framework and the game: printf-style formatting, the debugger output, case
// and white space, number parsing and grouping, byte <-> 16-bit texts, XML entities, path pieces,
// folder creation and removal, file times, and the system version questions.
//
// Texts are byte strings in the game's code page; 16-bit texts are std::u16string. Every function
// returns a new text and changes none of its arguments. Parsers and conversions report failure only
// through their result (false, 0 or an empty text); nothing here throws.
#include <cstdint>
#include <string>

#include "core/ValueUtil.h"

// The application-data folder the framework writes to, with a trailing separator once set; empty at
// start (then the working folder is used).
extern std::string gAppDataFolder;

// printf-style formatting into a text of any length (texts of a megabyte and more are cut there).
std::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Formats like FormatString and sends the text to the debugger output.
void DebugPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
// n with its digits grouped by three: 1234567 gives "1,234,567". A negative n gives an empty text.
std::string FormatThousands(int n);

std::string ToUpper(const std::string& text);
// Only A to Z lowered, whatever the locale: for names and paths compared without case.
std::string LowerAscii(std::string text);
// Without leading and trailing white space.
std::string Trim(const std::string& text);
// The framework's own text type is the byte text: a copy.
std::string ToAppString(const std::string& text);

// Each byte becomes one 16-bit unit of the same value (bytes 128..255 become U+0080..U+00FF).
std::u16string ToWideString(const std::string& text);
std::u16string NarrowToWide(const std::string& text);
// Through the C library's wide-to-multibyte conversion of the current locale; empty when the text
// cannot be converted there.
std::string ToNarrowString(const std::u16string& text);
std::string WideToNarrow(const std::u16string& text);

// Decimal, or hexadecimal after a leading "0x"/"0X", with an optional leading "-"; kept in 32 bits
// (so "0xFFFFFFFF" is -1, as colour values need). Anything else gives false and 0.
bool StringToInt(const std::string& text, int* out);
bool StringToInt(const std::string& text, int& out);
// Plain decimal with an optional "-" and one "."; no exponent, no blanks. Anything else gives false
// and 0.0.
bool StringToDouble(const std::string& text, double* out);
bool StringToDouble(const std::string& text, double& out);

// Index of the first place where pattern occurs in text, without regard to letter case; -1 when it
// does not occur or the text is empty. An empty pattern is found at 0 in any non-empty text.
int FindNoCase(const char* text, const char* pattern);

// "&lt;" "&gt;" "&amp;" "&quot;" "&apos;" "&nbsp;" (a blank) and "&cr;" (a line feed) become their
// character; any other name between "&" and ";" becomes a lone "&". An "&" without a later ";" stays.
std::string DecodeXmlEntities(const std::string& text);
std::u16string DecodeXmlEntitiesW(const std::u16string& text);

// Paths: "\" and "/" both separate.
// The file name after the last separator, without its extension: "a\b.c.d" gives "b.c".
std::string GetFileNameWithoutExtension(const std::string& path);
// Everything before the last separator; empty when there is none.
std::string GetDirectoryPart(const std::string& path);
std::string RemoveTrailingSlash(const std::string& path);
// Appends "\" unless the path is empty or already ends in a separator.
std::string AddTrailingSlash(const std::string& path);
// The path joined to the folder with leading "." and ".." parts resolved; a path with a drive letter
// is returned as it is. Uses "\" unless only "/" occurs.
std::string ResolvePath(const std::string& folder, const std::string& path);
// Creates every folder along the path; existing folders and failures are ignored.
void MakeDirectoryPath(const std::string& path);
// Deletes the folder with all its files and subfolders. A symbolic link inside is removed as a link;
// what it points to is never touched. False when anything could not be deleted.
bool DeleteDirectoryTree(const std::string& folder);
// Last-write time of the (first) matching file in seconds since 1970; 0 when none matches.
int64_t GetFileModTime(const std::string& path);

// There is no Windows 9x here: always false.
bool IsWin9x();
// The system counts as Windows Vista or later: always true.
bool IsVistaOrLater();
// Stores the folder (with a trailing "\" when it has none) as the application-data folder.
void SetAppDataFolder(const std::string& folder);
std::string GetAppDataFolder();
