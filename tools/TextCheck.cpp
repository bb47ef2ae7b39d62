#include "tools/TextCheck.h"

#include "files/GroupFile.h"
#include "files/LocTable.h"

#include <filesystem>
#include <set>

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

// The built workbook beside what the sources and the layouts ask of it.
struct Lookups {
    LocTable workbook;
    bool read = false;
    // Each source's texts, with the source's file name.
    std::vector<std::pair<std::string, LocTable>> sources;
    // The layouts' and cut-scenes' texts, filed under their folders' groups.
    LocTable layouts;
};

void Collect(Lookups& lookups, const std::string& dataDir, const std::vector<std::string>& sourceFiles)
{
    BuildFileIndex(dataDir);
    lookups.read = lookups.workbook.ReadWorkbook("loc.xml");
    // What the workbook export would collect, unit by unit, so each line can name its asker.
    for (const std::string& path : sourceFiles) {
        if (fs::path(path).extension() != ".cpp")
            continue;
        lookups.sources.emplace_back(fs::path(path).filename().string(), LocTable());
        ScanSourceFile(path, LocTable::GroupOfSourcePath(path), lookups.sources.back().second);
    }
    lookups.layouts.ExportScreens((fs::path(dataDir) / "screen").string());
    FreeFileIndex();
}

// The group a lookup asks: "" for the common group.
std::string AskedGroup(const LocRow& row) { return IsCommonGroup(row.Group()) ? std::string() : row.Group(); }

} // namespace

std::vector<std::string> MissingTexts(const std::string& dataDir, const std::vector<std::string>& sourceFiles)
{
    Lookups lookups;
    Collect(lookups, dataDir, sourceFiles);
    if (!lookups.read)
        return {"loc.xml cannot be read: " + lookups.workbook.LastError()};
    std::vector<std::string> missing;
    for (const auto& [file, asked] : lookups.sources)
        for (const LocRow* row : asked.Rows()) {
            const std::string group = AskedGroup(*row);
            if (!lookups.workbook.FindRow(group, row->Source()))
                missing.push_back("\"" + row->Source() + "\" in group \"" + group + "\" (asked for by " + file + ")");
        }
    for (const LocRow* row : lookups.layouts.Rows())
        if (!lookups.workbook.FindRow("", row->Source()))
            missing.push_back("\"" + row->Source() + "\" in group \"\" (asked for by the layouts of " + row->Group() + ")");
    return missing;
}

std::vector<std::string> UnaskedTexts(const std::string& dataDir, const std::vector<std::string>& sourceFiles)
{
    Lookups lookups;
    Collect(lookups, dataDir, sourceFiles);
    if (!lookups.read)
        return {"loc.xml cannot be read: " + lookups.workbook.LastError()};
    // The groups whose rows serve the common lookups.
    std::set<std::string> common = {"", "common"};
    for (const LocRow* row : lookups.layouts.Rows())
        common.insert(row->Group());
    std::vector<std::string> unasked;
    for (const LocRow* row : lookups.workbook.Rows()) {
        if (common.count(row->Group()) || IsCommonGroup(row->Group()) || lookups.layouts.FindRow("", row->Source()))
            continue;
        // A text the sources never spell out (a name the data gives) is not told apart from a stray row.
        bool asked = false, askedElsewhere = false;
        for (const auto& source : lookups.sources) {
            asked = asked || source.second.FindRow(row->Group(), row->Source());
            askedElsewhere = askedElsewhere || source.second.FindRow("", row->Source());
        }
        if (askedElsewhere && !asked)
            unasked.push_back("\"" + row->Source() + "\" in group \"" + row->Group() + "\"");
    }
    return unasked;
}

} // namespace Vyrn
