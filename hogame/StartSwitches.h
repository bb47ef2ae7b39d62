#pragma once
// The entry function's reading of its command line and of the program's own path.
#include <string>

// A switch is found anywhere in the line, also inside a longer word, case-sensitive.
bool HasStartSwitch(const std::string& commandLine, const char* name);
// The number written right after "-screen", read by the C library's rules (leading blanks, a sign,
// the digits up to the first other character); 0 without the switch, without digits, or when the
// number does not fit.
int ReadStartScreenCode(const std::string& commandLine);
// The folder of the program file with its separator ("/" or "\"); "./" for a bare name.
std::string ProgramFolder(const std::string& modulePath);
