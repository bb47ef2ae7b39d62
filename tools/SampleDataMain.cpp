// Builds the game's data folder: `vyrn_sampledata <data source folder> <output folder>`.
#include "tools/SampleData.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <data folder> <output folder>\n", argv[0]);
        return 2;
    }
    const Vyrn::SampleDataReport report = Vyrn::GenerateSampleData(argv[1], argv[2]);
    for (const std::string& error : report.errors)
        std::fprintf(stderr, "sample data: %s\n", error.c_str());
    // A picture showing its own file name wants art of its own in the painter.
    for (const std::string& named : report.named)
        std::printf("sample data: %s shows its file name\n", named.c_str());
    std::printf("sample data: %zu copied, %zu pictures, %zu fonts, %zu sounds, %zu videos\n", report.copied.size(),
                report.pictures.size(), report.fonts.size(), report.sounds.size(), report.videos.size());
    return report.errors.empty() ? 0 : 1;
}
