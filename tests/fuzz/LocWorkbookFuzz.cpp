// Feeds arbitrary bytes to what the workbook tools read: the workbook "loc.xml" as the table and the
// import read it (through TinyXML), a layout as the export reads its texts (through TinyXML too),
// and a source file as the export scans it for texts.
#include "FuzzSupport.h"

#include "files/LocTable.h"
#include "files/LocWorkbook.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!fuzz::WriteDataFile("loc.xml", data, size) || !fuzz::WriteDataFile("layout.xml", data, size))
        return 0;
    std::vector<LocWorkbookRow> rows;
    std::string error;
    if (!ParseLocWorkbook("loc.xml", rows, error) && error.empty())
        __builtin_trap();

    LocTable table;
    table.ReadWorkbook("loc.xml");
    table.ImportWorkbook("loc.xml");
    ExportLayoutTexts("layout.xml", table);
    ScanSourceFile(fuzz::DataFolder() + "/loc.xml", "screen_1_1", table);
    return 0;
}
