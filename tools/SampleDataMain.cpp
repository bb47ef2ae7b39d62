// Builds the game's data folder: `vyrn_sampledata <data source folder> <output folder>`.
#include "tools/SampleData.h"

#include <cstdio>

// Runs the generator once, then turns its report into console lines and an exit status.
int main(int argc, char** argv)
{
    // The program's own name counts, so two folders make argc 3.
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <data folder> <output folder>\n", argv[0]);
        return 2;
    }
    const Vyrn::SampleDataReport report = Vyrn::GenerateSampleData(argv[1], argv[2]);
    for (const std::string& error : report.errors)
        std::fprintf(stderr, "sample data: %s\n", error.c_str());
    std::printf("sample data: %zu copied, %zu pictures, %zu fonts, %zu sounds, %zu videos\n", report.copied.size(),
                report.pictures.size(), report.fonts.size(), report.sounds.size(), report.videos.size());
    // A single reported error gives 1, even when the counts above are not zero; 2 means wrong
    // usage.
    return report.errors.empty() ? 0 : 1;
}
