#pragma once
// A check's findings, one indented line each, for a failure's message.
#include <string>
#include <vector>

inline std::string JoinLines(const std::vector<std::string>& lines)
{
    std::string all;
    for (const std::string& line : lines)
        all += "  " + line + "\n";
    return all;
}
