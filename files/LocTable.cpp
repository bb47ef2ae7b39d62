/*
 * Keeps the game's texts as rows filed under their source text and answers lookups in the chosen
 * language. Rows come from a workbook or from the exporter, and both filing and searching
 * normalise the blanks of the key, so the two must stay alike. A lookup finds the row, tells the
 * hook and the missing-text report, then picks the translation, the source text or, without a row,
 * the key itself. The pointers handed out lead into the rows or to the caller's key, so they last
 * no longer than these do. The hook and the record of missing texts are shared by all tables.
 */
#include "files/LocTable.h"

#include "files/LocWorkbook.h"

#include "core/VyrnUtil.h"
#include "platform/CodePage.h"
#include "files/GroupFile.h"
#include "files/TextUtils.h"

#include <atomic>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>

LocTable gLocTable;
const LocCommonTexts Loc{};

const char* const kLocSourceColumn = "Original (DONT EDIT!!!)";
const char* const kLocLanguageColumns[kLocLanguageCount] = {
    "ENGLISH", "RUSSIAN", "GERMAN", "FRENCH", "DUTCH", "KOREAN", "JAPANESE",
    "SPANISH", "PORTUGUESE", "ITALIEN", "SWEDISCH", "NORWEGIAN", "FINNISH",
};

// ---- Text conversions ----

std::u16string AnsiToWide(const std::string& text)
{
    return plat::MultiByteToWide(plat::CP_ACP, text);
}

std::string WideToAnsi(const std::u16string& text)
{
    return plat::WideToMultiByte(plat::CP_ACP, text);
}

// Flag 1 selects the Cyrillic code page 1251, any other value the Western 1252. WideToLang needs
// the same flag to turn the text back.
std::u16string LangToWide(const std::string& text, int flag)
{
    return plat::MultiByteToWide(flag == 1 ? plat::CP_1251 : plat::CP_1252, text);
}

std::string WideToLang(const std::u16string& text, int flag)
{
    return plat::WideToMultiByte(flag == 1 ? plat::CP_1251 : plat::CP_1252, text);
}

std::u16string Utf8ToWide(const std::string& text)
{
    return plat::Utf8ToUtf16(text);
}

std::string WideToUtf8(const std::u16string& text)
{
    return plat::Utf16ToUtf8(text);
}

// ---- Lookups ----

std::string LocTable::GroupOfSourcePath(const std::string& path)
{
    // The group is the file name without folders, extension or dots, in lower case:
    // "ui\Menu.Main.cpp" gives "menumain". A name without a dot gives an empty group, even if a
    // folder has one, and an empty group matches every row.
    size_t start = path.find_last_of("\\/");
    start = start == std::string::npos ? 0 : start + 1;
    const size_t lastDot = path.find_last_of('.');
    if (lastDot == std::string::npos || lastDot < start)
        return {};
    std::string group;
    for (size_t i = start; i < lastDot; ++i)
        if (path[i] != '.')
            group += path[i];
    return LowerAscii(group);
}

// Returns the first row in table order whose normalised key and group both fit; an empty group
// takes the first row of that text from any group. A template, so that const lookups and the
// changing import and export share one search.
template <class Map>
static auto FindRowIn(Map& rows, const std::string& group, const std::string& key)
{
    std::string normal = key;
    NormalizeSpaces(normal);
    const std::string wanted = LowerAscii(group);
    const auto range = rows.equal_range(normal);
    for (auto it = range.first; it != range.second; ++it)
        if (wanted.empty() || it->second.Group() == wanted)
            return it;
    return rows.end();
}

LocTable::RowMap::const_iterator LocTable::FindRowIt(const std::string& group, const std::string& key) const
{
    return FindRowIn(m_rows, group, key);
}

const LocRow* LocTable::FindRow(const std::string& group, const std::string& key) const
{
    const auto it = FindRowIt(group, key);
    return it == m_rows.end() ? nullptr : &it->second;
}

// Never gives null for a valid key. texts[0] is the source, so language 0 reads texts[1]; a
// translation that is still empty falls back to the source text.
const char* LocTable::Choose(const LocRow* row, const char* key) const
{
    if (!row)
        return key;
    if (m_bShowOriginal || m_iLanguage >= kLocLanguageCount)
        return row->Source().c_str();
    const std::string& text = row->texts[m_iLanguage + 1];
    return text.empty() ? row->Source().c_str() : text.c_str();
}

namespace {

// The texts each table has reported missing, so that a text drawn every frame is said once.
std::mutex gMissingLock;
std::map<const LocTable*, std::set<std::string>> gMissing;

// The key shows in every language in the text's place: said to the debugger output, once per table,
// group and key, unless the table is empty (nothing read yet).
void ReportMissing(const LocTable& table, const std::string& group, const char* key)
{
    if (!*key || table.RowCount() == 0)
        return;
    const std::string wanted = LowerAscii(group);
    std::lock_guard<std::mutex> lock(gMissingLock);
    // The line break keeps group and key apart, so that "ab" with "c" and "a" with "bc" stay two
    // entries. insert tells whether the entry is new, and only then is it printed.
    if (gMissing[&table].insert(wanted + '\n' + key).second)
        DebugPrint("Loc: no text \"%s\" in group \"%s\"\n", key, wanted.c_str());
}

// Atomic, so the hook can be changed while other threads look texts up.
std::atomic<LocLookupHook> gLookupHook{nullptr};

// The hook hears of the lookup; a missing text is said to the debugger output besides.
void Looked(const LocTable& table, const std::string& group, const char* key, const LocRow* row)
{
    if (table.RowCount() == 0 || !*key)
        return;
    // Loaded once into a local: the pointer tested is the pointer called, even if SetLocLookupHook
    // runs in between.
    if (const LocLookupHook hook = gLookupHook.load())
        hook(LowerAscii(group), key, row);
    if (!row)
        ReportMissing(table, group, key);
}

// The record goes by the table's address, so it has to be dropped before a table starts afresh, or
// its missing texts would stay unreported.
void ForgetMissing(const LocTable& table)
{
    std::lock_guard<std::mutex> lock(gMissingLock);
    gMissing.erase(&table);
}

} // namespace

const char* LocTable::Get(const char* group, const char* key) const
{
    if (!key)
        return "";
    // A null group searches all groups, just as an empty one does.
    const std::string wanted = group ? group : "";
    const LocRow* row = FindRow(wanted, key);
    Looked(*this, wanted, key, row);
    return Choose(row, key);
}

const char* LocTable::GetSourceString(const char* sourcePath, const char* key) const
{
    if (!key)
        return "";
    const std::string group = GroupOfSourcePath(sourcePath ? sourcePath : "");
    const LocRow* row = FindRow(group, key);
    Looked(*this, group, key, row);
    return Choose(row, key);
}

void SetLocLookupHook(LocLookupHook hook)
{
    gLookupHook.store(hook);
}

const char* LocTable::GetHOItem(const char* key) const
{
    return Get("inventory", key);
}

// Returns a copy, which stays valid after the table is cleared; GetCommonCStr gives the pointer
// itself.
std::string LocTable::GetCommonString(const char* key) const
{
    return Get("", key);
}

const char* LocTable::GetCommonCStr(const char* key) const
{
    return Get("", key);
}

// ---- Rows ----

void LocTable::AddRow(const LocRow& row)
{
    // A multimap puts an equal key after the ones already there. Lookups normalise their key's blanks,
    // so the row is filed under its source text normalised the same way.
    std::string key = row.Source();
    NormalizeSpaces(key);
    m_rows.emplace(std::move(key), row);
}

void LocTable::Clear()
{
    m_rows.clear();
    m_strError.clear();
    ForgetMissing(*this);
}

// Ordered by normalised source text, equal ones in the order they were added. The pointers hold
// until Clear.
std::vector<const LocRow*> LocTable::Rows() const
{
    std::vector<const LocRow*> rows;
    rows.reserve(m_rows.size());
    for (const auto& [source, row] : m_rows)
        rows.push_back(&row);
    return rows;
}

// Always returns false, so that a caller can record the error and return in one statement.
bool LocTable::Fail(const std::string& message)
{
    m_strError = message;
    DebugPrint("%s\n", message.c_str());
    return false;
}

// ---- Reading ----

bool LocTable::ReadWorkbook(const std::string& path)
{
    m_strError.clear();
    // A table read anew (perhaps where an ended one stood) says its own missing texts.
    ForgetMissing(*this);
    // Rows are added to those already there; call Clear first for a fresh table. What was parsed
    // before an error is kept, although the result is false.
    std::vector<LocWorkbookRow> rows;
    std::string error;
    const bool complete = ParseLocWorkbook(path, rows, error);
    for (LocWorkbookRow& parsed : rows) {
        LocRow& row = parsed.row;
        // Any sheet with "common" in its name, such as "common2", does not pass its name on as the
        // group.
        if (parsed.sheet.find("common") == std::string::npos)
            row.texts[kLocGroupText] = parsed.sheet;
        AddRow(row);
    }
    return complete ? true : Fail(error);
}

bool LocTable::ImportWorkbook(const std::string& path)
{
    // Changes only texts[1] of rows the table already holds; rows it does not know are skipped and
    // none are added.
    m_strError.clear();
    std::vector<LocWorkbookRow> rows;
    std::string error;
    const bool complete = ParseLocWorkbook(path, rows, error);
    for (const LocWorkbookRow& parsed : rows) {
        const std::string group = parsed.sheet.find("common") == std::string::npos ? parsed.sheet : std::string();
        const std::string& source = parsed.row.Source();
        auto row = FindRowIn(m_rows, group, source);
        if (row == m_rows.end())
            continue;
        // Rows of one source text stand together: the found one and those after it in table order.
        const std::string key = row->first;
        // Starts at the found row and goes on whatever the group, so later rows with the same
        // source text receive the translation too. The inner test compares the unnormalised texts,
        // so rows that differ only in their blanks are left alone.
        for (; row != m_rows.end() && row->first == key; ++row)
            if (row->second.Source() == source)
                row->second.texts[1] = parsed.row.texts[1];
    }
    return complete ? true : Fail(error);
}

void LocTable::AddExportRow(const std::string& text, const std::string& group, const std::string& picture)
{
    // Line breaks become blanks first: "Play\r\nNow" reaches NormalizeSpaces with two blanks
    // between the words.
    std::string source = text;
    for (char& c : source)
        if (c == '\r' || c == '\n')
            c = ' ';
    // Lookups normalise their keys the same way, so the row can be found.
    NormalizeSpaces(source);
    if (source.empty())
        return;
    const std::string lowerGroup = LowerAscii(group);
    auto row = FindRowIn(m_rows, lowerGroup, source);
    // A known text only gets its group and picture renewed; its translations survive a repeated
    // export.
    if (row != m_rows.end()) {
        row->second.texts[kLocGroupText] = lowerGroup;
        row->second.texts[kLocPictureText] = picture;
        return;
    }
    LocRow added;
    added.texts[0] = source;
    added.texts[kLocGroupText] = lowerGroup;
    added.texts[kLocPictureText] = picture;
    AddRow(added);
}

// ---- The workbook tool's entry ----

std::string LocSourceRoot()
{
    const char* root = std::getenv("VYRN_SOURCE_ROOT");
    // getenv gives null for an unset variable, and a std::string must not be built from null.
    return root ? std::string(root) : std::string();
}

// True means that the command line held one of the switches, not that the work succeeded; -export
// wins when both are given. Both work on the rows already in gLocTable, so it must be loaded first
// if translations are to be kept.
bool RunLocWorkbookTool(const std::string& commandLine, const std::string& sourceRoot)
{
    const std::string workbook = gBaseFolder + "loc.xml";
    if (commandLine.find("-export") != std::string::npos) {
        if (sourceRoot.empty())
            DebugPrint("No source tree set (VYRN_SOURCE_ROOT): only the screen folders are exported\n");
        else
            gLocTable.ExportSources(sourceRoot);
        gLocTable.ExportScreens(gBaseFolder + "screen\\");
        gLocTable.WriteWorkbook(workbook);
        return true;
    }
    if (commandLine.find("-import") != std::string::npos) {
        // Reads the translated file and writes the merged table to loc.xml, so the two files stay
        // separate.
        gLocTable.ImportWorkbook(gBaseFolder + "loc_eng.xml");
        gLocTable.WriteWorkbook(workbook);
        return true;
    }
    return false;
}
