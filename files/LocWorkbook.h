#pragma once
// The workbook "loc.xml" on disk: SpreadsheetML, read as Excel 2003 XML and as the spreadsheet
// programs save it back (namespace prefixes, styles, cells left out before an ss:Index, rich text).
#include "files/LocTable.h"

#include <string>
#include <vector>

// One data row of a worksheet: its texts converted to the code pages the table keeps (text 17 and
// 18 not yet set) and the lower-cased worksheet name.
struct LocWorkbookRow {
    std::string sheet;
    LocRow row;
};

// Largest workbook we read.
constexpr size_t kMaxLocWorkbookSize = 64u << 20;
// The SpreadsheetML namespace.
extern const char* const kSpreadsheetNamespace;

// Reads the rows of every worksheet in document order. False, with a message in error, when the
// workbook cannot be read or breaks the format (rows then empty), or when a worksheet without a table
// ends the reading (rows then holds the worksheets before it).
bool ParseLocWorkbook(const std::string& path, std::vector<LocWorkbookRow>& rows, std::string& error);

// A worksheet cell's text as the table keeps it: column 0 code page 1252, column 6 UTF-8, column 2
// code page 1251, the others 1252; the ellipsis of the language columns becomes three full stops.
std::string LocTextFromCell(const std::string& utf8, int column);
// The reverse for writing: the row's text at that index as UTF-8.
std::string LocTextToCell(const std::string& text, int index);
