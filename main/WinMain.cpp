// Process entry: the game clock, the data folder's index, the developer tools chosen by switch, the
// localisation workbook, then the game application with the screen layout layer and its main loop.
#include <cstdio>
#include <string>

#include "app/VyrnAppBase.h"
#include "core/GameClock.h"
#include "files/GroupArchive.h"
#include "files/GroupFile.h"
#include "files/LocTable.h"
#include "files/ScreenPacker.h"
#include "frontend/FrontEnd.h"
#include "hogame/GameApp.h"
#include "hogame/StartSwitches.h"
#include "layout/hxLayoutManager.h"
#include "platform/FileSystem.h"
#include "platform/PixelMemory.h"
#include "platform/Process.h"
#include "scenes/location1/Location1Scenes.h"
#include "scenes/location2/Location2Scenes.h"
#include "scenes/location34/Location34Scenes.h"
#include "sound/SoundEffects.h"

namespace {

// The heap the start fills before its first frame: the file index, the workbook, the first layouts.
constexpr size_t kStartHeapBytes = 4u << 20;

// A developer tool that could not finish says so and ends the process with a failure code.
int ToolResult(bool ok, const char* tool, const std::string& what)
{
    if (ok)
        return 0;
    std::fprintf(stderr, "%s failed: %s\n", tool, what.c_str());
    return 1;
}

} // namespace

int WinMain(void* instance, void* /*previousInstance*/, const char* commandLineText, int /*showCommand*/)
{
    if (instance)
        gHInstance = instance;
    StartGameClock();
    gClockBase = 0.0;
    gPausedTotal = 0.0;
    gClockBias = 0.0;
    gClockRate = 1.0f;

    const std::string commandLine = commandLineText ? commandLineText : "";
    const bool editorMode = HasStartSwitch(commandLine, "-editor");

    BuildFileIndex(ProgramFolder(plat::GetModuleFileName()));
    // The game's start (not a developer tool's) decodes the effect sounds meanwhile: the game needs
    // them before its first frame.
    const bool makeGroup = HasStartSwitch(commandLine, "-makegroup");
    const bool packScreens = HasStartSwitch(commandLine, "-packscr");
    const bool exportTexts = HasStartSwitch(commandLine, "-export");
    const bool importTexts = HasStartSwitch(commandLine, "-import");
    if (!makeGroup && !packScreens && !exportTexts && !importTexts)
        TSoundEffects::StartLoading();

    if (makeGroup)
        return ToolResult(MakeGroupArchive(), "-makegroup", "the group archive could not be made from " + gBaseFolder + "group.cfg");
    if (packScreens)
        return ToolResult(PackScreenImages(), "-packscr", "a file could not be copied or written below SCREEN_PACKED");

    // A missing or broken workbook leaves the texts as their English source; the reader reports it.
    gLocTable.ReadWorkbook(gBaseFolder + "loc.xml");
    if (editorMode)
        gLocTable.m_bShowOriginal = true;
    gLocTable.m_iLanguage = 0;

    if (exportTexts) {
        const std::string sourceRoot = LocSourceRoot();
        if (sourceRoot.empty())
            std::fprintf(stderr, "No source tree set (VYRN_SOURCE_ROOT): only the screen folders are exported\n");
        else
            gLocTable.ExportSources(sourceRoot);
        gLocTable.ExportScreens(gBaseFolder + "screen\\");
        return ToolResult(gLocTable.WriteWorkbook(gBaseFolder + "loc.xml"), "-export",
                          "the workbook " + gBaseFolder + "loc.xml could not be written");
    }
    if (importTexts) {
        if (!gLocTable.ImportWorkbook(gBaseFolder + "loc_eng.xml"))
            return ToolResult(false, "-import", "the workbook " + gBaseFolder + "loc_eng.xml could not be read");
        return ToolResult(gLocTable.WriteWorkbook(gBaseFolder + "loc.xml"), "-import",
                          "the workbook " + gBaseFolder + "loc.xml could not be written");
    }

    const int startScreen = ReadStartScreenCode(commandLine);

    RegisterFrontEnd();
    RegisterLocation1Scenes();
    RegisterLocation2Scenes();
    RegisterLocation34Scenes();
    GameApp* app = new GameApp(editorMode);
    app->InitGame(editorMode, startScreen);
    hxInitialize(app, editorMode);
    app->Run();
    delete app;
    return 0;
}

int main(int argc, char** argv)
{
    // About what the start builds on the heap before the first frame.
    plat::PrepareHeap(kStartHeapBytes);
    plat::SetCommandLineArgs(argc, argv);
    const std::string commandLine = plat::GetCommandLine();
    return WinMain(nullptr, nullptr, commandLine.c_str(), 1);
}
