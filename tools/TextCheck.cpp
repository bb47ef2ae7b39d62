#include "tools/TextCheck.h"

#include "files/GroupFile.h"
#include "files/LocTable.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace Vyrn {

namespace {

// Layout labels look their texts up in the common group; the export files them under the layout's
// folder so that a translator sees where they stand.
bool IsCommonGroup(const std::string& group)
{
    static const std::string kLayout = "_layout";
    return group.empty() ||
           (group.size() >= kLayout.size() && group.compare(group.size() - kLayout.size(), kLayout.size(), kLayout) == 0);
}

} // namespace

std::vector<std::string> MissingTexts(const std::string& dataDir, const std::vector<std::string>& sourceFiles)
{
    BuildFileIndex(dataDir);
    std::vector<std::string> missing;
    LocTable workbook;
    if (!workbook.ReadWorkbook("loc.xml")) {
        missing.push_back("loc.xml cannot be read: " + workbook.LastError());
        FreeFileIndex();
        return missing;
    }
    // What the workbook export would collect, unit by unit, so each line can name its asker.
    for (const std::string& path : sourceFiles) {
        if (fs::path(path).extension() != ".cpp")
            continue;
        LocTable asked;
        ScanSourceFile(path, LocTable::GroupOfSourcePath(path), asked);
        for (const LocRow* row : asked.Rows()) {
            const std::string group = IsCommonGroup(row->Group()) ? std::string() : row->Group();
            if (!workbook.FindRow(group, row->Source()))
                missing.push_back("\"" + row->Source() + "\" in group \"" + group + "\" (asked for by " +
                                  fs::path(path).filename().string() + ")");
        }
    }
    LocTable layouts;
    layouts.ExportScreens((fs::path(dataDir) / "screen").string());
    for (const LocRow* row : layouts.Rows())
        if (!workbook.FindRow("", row->Source()))
            missing.push_back("\"" + row->Source() + "\" in group \"\" (asked for by the layouts of " + row->Group() + ")");
    FreeFileIndex();
    return missing;
}

} // namespace Vyrn
