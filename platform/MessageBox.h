#pragma once
// System message boxes in place of the Windows one: SDL's message box when a display exists;
// otherwise (SDL_VIDEODRIVER=dummy, or SDL video does not start, or SDL cannot show the box) the text
// goes to stderr and to the error log when one is set, and the box's default button is the answer.
// Texts are bytes in the ANSI code page (GetACP) and are turned into UTF-8 for SDL.
#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

// Button sets, Windows' numbers.
constexpr uint32_t MB_OK = 0x0;
constexpr uint32_t MB_OKCANCEL = 0x1;
constexpr uint32_t MB_ABORTRETRYIGNORE = 0x2;
constexpr uint32_t MB_YESNOCANCEL = 0x3;
constexpr uint32_t MB_YESNO = 0x4;
constexpr uint32_t MB_RETRYCANCEL = 0x5;
constexpr uint32_t MB_TYPEMASK = 0xF;
// Icons.
constexpr uint32_t MB_ICONERROR = 0x10;
constexpr uint32_t MB_ICONHAND = MB_ICONERROR;
constexpr uint32_t MB_ICONSTOP = MB_ICONERROR;
constexpr uint32_t MB_ICONQUESTION = 0x20;
constexpr uint32_t MB_ICONWARNING = 0x30;
constexpr uint32_t MB_ICONEXCLAMATION = MB_ICONWARNING;
constexpr uint32_t MB_ICONINFORMATION = 0x40;
constexpr uint32_t MB_ICONASTERISK = MB_ICONINFORMATION;
constexpr uint32_t MB_ICONMASK = 0xF0;
// Which button is the default (first, second, third).
constexpr uint32_t MB_DEFBUTTON1 = 0x000;
constexpr uint32_t MB_DEFBUTTON2 = 0x100;
constexpr uint32_t MB_DEFBUTTON3 = 0x200;
constexpr uint32_t MB_DEFMASK = 0xF00;
// Modality and placement flags: accepted, nothing to do here.
constexpr uint32_t MB_APPLMODAL = 0x0000;
constexpr uint32_t MB_SYSTEMMODAL = 0x1000;
constexpr uint32_t MB_TASKMODAL = 0x2000;
constexpr uint32_t MB_SETFOREGROUND = 0x10000;
constexpr uint32_t MB_TOPMOST = 0x40000;

// Answers, Windows' numbers.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Shows the box and returns the button pressed (closing the box counts as Cancel where there is one,
// else as the default button). owner is the SDL window to put it over (null: none).
int MessageBox(std::string_view text, std::string_view caption, uint32_t type, void* ownerSdlWindow = nullptr);
// The same with UTF-16 texts.
int MessageBoxW(std::u16string_view text, std::u16string_view caption, uint32_t type, void* ownerSdlWindow = nullptr);

// The answer a box of this type gives without a display: its default button.
int DefaultButton(uint32_t type);

// The file that a box shown without a display is appended to ("" for none, at start). Each box
// becomes one line: "<caption>: <text>".
void SetErrorLogFile(std::string_view path);
std::string GetErrorLogFile();

} // namespace plat
