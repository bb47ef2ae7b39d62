#pragma once
// The localised texts: every player-visible text is written in English in the code and looked up by
// that wording within a text group in the workbook "loc.xml" (one worksheet per group, a source column
// and thirteen language columns). The developers' export and import of the workbook live here too,
// as do the text conversions between the code pages the game keeps its texts in.
//
// Text groups are lower case everywhere: the reader lower-cases worksheet names, the export files its
// texts under lower-cased groups and lookups lower-case the group they ask for, so "Inventory" and
// "inventory" are one group. The group of a text shown by a source unit is the unit's lower-cased
// base name (Screen_1_1.cpp: screen_1_1), for lookups and export alike.
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// ---- Text conversions (a conversion of a non-empty text that yields nothing gives "") ----

// System (ANSI) code page <-> 16-bit text.
std::u16string AnsiToWide(const std::string& text);
std::string WideToAnsi(const std::u16string& text);
// Code page 1251 when flag is 1, else 1252. Characters a code page lacks become '?'.
std::u16string LangToWide(const std::string& text, int flag);
std::string WideToLang(const std::u16string& text, int flag);
std::u16string Utf8ToWide(const std::string& text);
std::string WideToUtf8(const std::u16string& text);

// ---- The table ----

constexpr int kLocLanguageCount = 13;
// Texts of a row: 0 source, 1..13 languages, 14..16 reserved, 17 group, 18 picture.
constexpr int kLocRowTexts = 19;
constexpr int kLocGroupText = 17;
constexpr int kLocPictureText = 18;
// The language whose texts are UTF-8 (KOREAN) and the one in code page 1251 (RUSSIAN).
constexpr int kLocUtf8Language = 5;
constexpr int kLocCyrillicLanguage = 1;

// The workbook's column headers.
extern const char* const kLocSourceColumn;                        // "Original (DONT EDIT!!!)"
extern const char* const kLocLanguageColumns[kLocLanguageCount];  // "ENGLISH" ... "FINNISH"

struct LocRow {
    std::array<std::string, kLocRowTexts> texts;

    const std::string& Source() const { return texts[0]; }
    const std::string& Group() const { return texts[kLocGroupText]; }
    const std::string& Picture() const { return texts[kLocPictureText]; }
};

class LocTable {
public:
    // Language of the texts shown (0 ENGLISH ... 12 FINNISH).
    uint8_t m_iLanguage = 0;
    // Every lookup that finds a row returns its English source (the editor's switch).
    bool m_bShowOriginal = false;

    // Lookups. Each returns the text of the current language, the source text when that is empty,
    // or the key itself when the table has no such text. Returned texts live as long as the table
    // (or, for the key, as long as the caller's own text). A null key gives "".
    const char* Get(const char* group, const char* key) const;
    // The group is the base name of the source path (the calling unit's __FILE__).
    const char* GetSourceString(const char* sourcePath, const char* key) const;
    // The group "inventory": names of the items the player carries.
    const char* GetHOItem(const char* key) const;
    // The common group (the empty group matches every row).
    std::string GetCommonString(const char* key) const;
    const char* GetCommonCStr(const char* key) const;
    // The first row, in table order, whose source equals the key with its blanks normalised and
    // whose group is the (lower-cased) group; an empty group matches every row.
    const LocRow* FindRow(const std::string& group, const std::string& key) const;

    // The group a source path gives: its file name without the part after the last "." and without
    // dots, lower-cased ("scenes/Screen_1_1.cpp" gives "screen_1_1", "a.b.cpp" gives "ab"); "\" and
    // "/" both end the folder part; a name without "." gives "".
    static std::string GroupOfSourcePath(const std::string& path);

    // Adds the rows of a workbook. False, with LastError() set and reported to the debugger output,
    // when the workbook cannot be read, is not well-formed or breaks the format (then nothing is
    // added), or when a worksheet without a table ends the reading (the rows read before it stay).
    bool ReadWorkbook(const std::string& path);

    // ---- The workbook tool ----

    // Collects the texts of the .cpp files of a source tree, and of the layouts and trailer phrase
    // files below a screen folder.
    void ExportSources(const std::string& folder);
    void ExportScreens(const std::string& folder);
    // Takes the ENGLISH column of a translated workbook into the rows of the same source text.
    bool ImportWorkbook(const std::string& path);
    // Writes the table as a workbook (atomically) and registers it with the file layer.
    bool WriteWorkbook(const std::string& path);
    // Merges one collected text: the row of that text and group gets the group and picture, or a
    // new row is added.
    void AddExportRow(const std::string& text, const std::string& group, const std::string& picture);

    // The workbook document: what WriteWorkbook writes.
    std::string BuildWorkbookText() const;

    // Adds a row after any rows of the same source text.
    void AddRow(const LocRow& row);
    void Clear();
    size_t RowCount() const { return m_rows.size(); }
    // Every row in table order.
    std::vector<const LocRow*> Rows() const;

    const std::string& LastError() const { return m_strError; }

private:
    using RowMap = std::multimap<std::string, LocRow>;

    RowMap::const_iterator FindRowIt(const std::string& group, const std::string& key) const;
    const char* Choose(const LocRow* row, const char* key) const;
    bool Fail(const std::string& message);

    // Ordered by source text (byte order); equal sources keep the order they were added in. Nodes
    // never move, so the texts handed out stay where they are.
    RowMap m_rows;
    std::string m_strError;
};

// The process's table (language 0, translations shown).
extern LocTable gLocTable;

// Told of every lookup of a table that holds rows: the group asked for (lower-cased; "" for the common
// texts), the key, and the row that answered it (null when the key itself stands in the text's place).
// Tests set it to see every text the game asks for; null (the default) tells nobody.
using LocLookupHook = void (*)(const std::string& group, const std::string& key, const LocRow* row);
void SetLocLookupHook(LocLookupHook hook);

// The common texts as the sources write them: Loc.Get("...") and Loc.GetC("...").
struct LocCommonTexts {
    std::string Get(const char* key) const { return gLocTable.GetCommonString(key); }
    const char* GetC(const char* key) const { return gLocTable.GetCommonCStr(key); }
};
extern const LocCommonTexts Loc;

// How the sources look texts up; the workbook export finds the texts by these names.
// LOC_GET_STRING / LOC_GET_HOITEM: a text of this unit's group (hint texts, hidden-object names).
#define LOC_GET_STRING(text) gLocTable.GetSourceString(__FILE__, text)
#define LOC_GET_HOITEM(text) gLocTable.GetSourceString(__FILE__, text)
// LOC_GET_PICITEM: an inventory item's name; the widget names the item's picture in the workbook.
#define LOC_GET_PICITEM(widget, text) ((void)(widget), gLocTable.GetHOItem(text))
// LOC_GET_SCRSTRING: a text of a named group.
#define LOC_GET_SCRSTRING(group, text) gLocTable.Get(group, text)

// ---- The tool's parts ----

// Each merges what it finds into the table (the process's table unless another is given).
void ScanSourceFile(const std::string& path, const std::string& group, LocTable& table = gLocTable);
void ExportLayoutTexts(const std::string& path, LocTable& table = gLocTable);
void ExportTrailerTexts(const std::string& path, LocTable& table = gLocTable);
// The picture of the named widget in the layouts of a data folder (relative, "\" separators) or its
// subfolders: gBaseFolder + the widget's image + ".png" (or ".jpg"); "" when none.
std::string FindWidgetPicture(const std::string& folder, const std::string& widget);

// The source tree the export scans: the environment setting VYRN_SOURCE_ROOT; "" when unset.
std::string LocSourceRoot();
// The entry function's workbook switches: "-export" (wins when both are given) or "-import", found
// anywhere in the command line. Returns true when a tool ran and the process is to end.
bool RunLocWorkbookTool(const std::string& commandLine, const std::string& sourceRoot);
