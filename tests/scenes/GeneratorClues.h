#pragma once
// The codes of the locks as a player reads them off the game's pictures (through the file layer of the
// game's data): the safe's wheels off the number plates the shore and the cliff show, the buttons' order
// off the glued instruction, the library's telephone number off the street's telephone.
#include <string>
#include <utility>
#include <vector>

#include "tools/SamplePicturesReader.h"

namespace gentest {

// The combination wheel by wheel, each plate telling one wheel; -1 for a wheel no plate tells.
inline std::vector<int> SafeCombinationSeen()
{
    std::vector<int> combination(3, -1);
    for (const auto& [layout, widget] : {std::pair<const char*, const char*>{"screen\\Screen_3_1\\layout.xml", "Target_Numbers"},
                                         {"screen\\Screen_3_4\\layout.xml", "zoom_password"},
                                         {"screen\\Screen_3_4\\zoom_2\\layout.xml", "zoom_2_TargetNumbers"}}) {
        const std::string clue = cluereader::ReadWidgetClue(layout, widget);
        for (size_t wheel = 0; wheel < clue.size() && wheel < combination.size(); ++wheel)
            if (clue[wheel] != '_')
                combination[wheel] = clue[wheel] - '0';
    }
    return combination;
}

// The buttons in the order the glued instruction shows them.
inline std::vector<int> ConnectionCodeSeen()
{
    return cluereader::Digits(cluereader::ReadWidgetClue("screen\\Puzzle_3_3b\\layout.xml", "puzzle_3_3b_glued"));
}

// The library's telephone number as the street's telephone shows it, digit by digit in dialling order.
inline std::vector<int> PhoneNumberSeen()
{
    return cluereader::Digits(cluereader::ReadWidgetClue("screen\\Screen_4_3\\layout.xml", "phone_number"));
}

} // namespace gentest
