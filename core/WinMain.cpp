// Process entry: the game clock, the data folder's index, the developer tools chosen by switch, the
// localisation workbook, then the game application with the screen layout layer and its main loop.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/VyrnAppBase.h"
#include "core/GameClock.h"
#include "files/GroupArchive.h"
#include "files/GroupFile.h"
#include "files/LocTable.h"
#include "files/ScreenPacker.h"
#include "frontend/FrontEnd.h"
#include "hogame/GameApp.h"
#include "layout/hxLayoutManager.h"
#include "platform/FileSystem.h"
#include "platform/Process.h"

namespace {

bool HasSwitch(const std::string& commandLine, const char* name)
{
    // Found anywhere, also inside a longer word, as the game always did.
    return commandLine.find(name) != std::string::npos;
}

// The folder of the program file with its separator; "./" when the name has none.
std::string ExecutableFolder()
{
    const std::string path = plat::GetModuleFileName();
    const size_t cut = path.find_last_of("/\\");
    if (cut == std::string::npos)
        return "./";
    return path.substr(0, cut + 1);
}

// The number right after "-screen", read by the C library's rules; 0 when there is none.
int StartScreenCode(const std::string& commandLine)
{
    const size_t at = commandLine.find("-screen");
    if (at == std::string::npos)
        return 0;
    const std::string rest = commandLine.substr(at + 7);
    errno = 0;
    const long code = std::strtol(rest.c_str(), nullptr, 10);
    if (errno == ERANGE || code > INT_MAX || code < INT_MIN)
        return 0;
    return static_cast<int>(code);
}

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
    const bool editorMode = HasSwitch(commandLine, "-editor");

    BuildFileIndex(ExecutableFolder());

    if (HasSwitch(commandLine, "-makegroup"))
        return ToolResult(MakeGroupArchive(), "-makegroup", "the group archive could not be made from " + gBaseFolder + "group.cfg");
    if (HasSwitch(commandLine, "-packscr"))
        return ToolResult(PackScreenImages(), "-packscr", "a file could not be copied or written below SCREEN_PACKED");

    // A missing or broken workbook leaves the texts as their English source; the reader reports it.
    gLocTable.ReadWorkbook(gBaseFolder + "loc.xml");
    if (editorMode)
        gLocTable.m_bShowOriginal = true;
    gLocTable.m_iLanguage = 0;

    if (HasSwitch(commandLine, "-export")) {
        const std::string sourceRoot = LocSourceRoot();
        if (sourceRoot.empty())
            std::fprintf(stderr, "No source tree set (VYRN_SOURCE_ROOT): only the screen folders are exported\n");
        else
            gLocTable.ExportSources(sourceRoot);
        gLocTable.ExportScreens(gBaseFolder + "screen\\");
        return ToolResult(gLocTable.WriteWorkbook(gBaseFolder + "loc.xml"), "-export",
                          "the workbook " + gBaseFolder + "loc.xml could not be written");
    }
    if (HasSwitch(commandLine, "-import")) {
        if (!gLocTable.ImportWorkbook(gBaseFolder + "loc_eng.xml"))
            return ToolResult(false, "-import", "the workbook " + gBaseFolder + "loc_eng.xml could not be read");
        return ToolResult(gLocTable.WriteWorkbook(gBaseFolder + "loc.xml"), "-import",
                          "the workbook " + gBaseFolder + "loc.xml could not be written");
    }

    const int startScreen = StartScreenCode(commandLine);

    RegisterFrontEnd();
    GameApp* app = new GameApp(editorMode);
    app->InitGame(editorMode, startScreen);
    hxInitialize(app, editorMode);
    app->Run();
    delete app;
    return 0;
}

int main(int argc, char** argv)
{
    plat::SetCommandLineArgs(argc, argv);
    const std::string commandLine = plat::GetCommandLine();
    return WinMain(nullptr, nullptr, commandLine.c_str(), 1);
}
