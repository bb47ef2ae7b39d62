#pragma once
// The data check: every resource name the game's sources and its data files ask for, looked up in a
// built data folder. The data files are read as the generator reads them (ScanDataFolder); the
// sources are scanned for the data names they spell out as string literals, with the few rules by
// which the game builds names at run time (a name built on a literal prefix, a cut-scene's files
// inside its folder).
#include <string>
#include <vector>

namespace Vyrn {

enum class ResourceKind {
    File,            // a data file by its whole name
    Picture,         // an image by name, with or without extension (the image loader's search)
    Font,            // a font descriptor and the strips it defines
    PictureOrFolder, // a name without extension: an image, or a folder of the data
    Folder,          // a folder of the data
    Prefix,          // the start of a name the game completes at run time
};

struct ResourceReference {
    std::string name;   // data name, "\" separated, as asked for
    ResourceKind kind = ResourceKind::File;
    std::string askedBy; // the source or data file that asks for it
};

// The names the XML files of a data folder ask for: layout pictures and fonts, sounds.
std::vector<ResourceReference> ReferencesOfData(const std::string& dataDir);

// The data names spelled out in C++ sources (string literals that start with a data folder, or a
// cut-scene's file passed to its folder), from the files given.
struct SourceScan {
    std::vector<ResourceReference> references;
    // Names of the files inside a cut-scene folder (as "\\loop1.xml"), the folder given at run time.
    std::vector<ResourceReference> cutSceneFiles;
};
SourceScan ScanSources(const std::vector<std::string>& sourceFiles, const std::string& sourceRoot);

// The game's own sources under a checkout (every .cpp and .h outside tests, tools, bench and build
// folders).
std::vector<std::string> GameSourceFiles(const std::string& sourceRoot);

// Every reference that the built data folder does not satisfy, one line each: "name (asked by)";
// and every character of a text of the folder's "loc.xml" that a font it holds cannot draw
// ("glyph 0x96 in fonts\LANG0\sample.txt (asked for by the text ...)").
// The cut-scene files are required in every folder the references name that is a cut-scene folder
// (one holding any of the cut-scene's files), with the folder's music and the voices of its phrases.
std::vector<std::string> MissingResources(const std::string& dataDir, const std::vector<ResourceReference>& references,
                                          const std::vector<ResourceReference>& cutSceneFiles);

// One text the generator wrote on a picture of a data folder, as its record there (kCaptionsFile)
// tells: the picture's data name, the size of one frame, and the rectangle the letters cover.
struct WrittenCaption {
    std::string picture;
    int frameWidth = 0;
    int frameHeight = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    std::string text;
};
// The record, each line checked against its picture (which must load, at the recorded height and a
// whole number of frames wide); a line that does not read or does not match is a fault.
std::vector<WrittenCaption> ReadCaptions(const std::string& dataDir, std::vector<std::string>* faults);

// Every caption of the folder that is no wording of its workbook ("loc.xml") but a name of its data: a
// file's, a widget's or an animation's, or a run of that name's words ("d35b", "s4 shelf", "b1").
std::vector<std::string> CaptionsThatAreNames(const std::string& dataDir);

// Every text drawn over another in one layout of the folder: the captions of the pictures its widgets
// show, where the widgets stretch them, and the texts of its labels, each pair of different widgets
// whose letters share a pixel ("i newspaper" over "egg", a dial's caption over its digits). Widgets on
// the very same rectangle stand in for each other and are not drawn together.
std::vector<std::string> LabelsOverLabels(const std::string& dataDir);

// Every picture drawn over a text in one layout of the folder: a bitmap widget shown at rest (not
// hidden, not wholly transparent) whose picture's pixels that are at least half opaque, where the
// widget draws them (stretched, scaled and turned about its middle), fall on a text of
// LabelsOverLabels that lies under it (a lower zOrder, or the same and earlier in the layout), such as
// a diamond over the word "Ballerina"; "at least half opaque", tinted by the widget's colour, as a
// faint veil lets the letters through. A widget on the very same rectangle as the text's stands in for
// it and is not drawn with it; a picture that an animation of the layout's folder leaves, at its end,
// off the text (a lid lifted, an egg opened) hides it only until the game plays that.
std::vector<std::string> PicturesOverLabels(const std::string& dataDir);

// The whole check of a built data folder against a checkout: ReferencesOfData + ScanSources.
std::vector<std::string> CheckDataFolder(const std::string& dataDir, const std::string& sourceRoot);

} // namespace Vyrn
