// The route's searches go by the list the screen shows: a line that names no thing of the scene
// fails the search, and a thing whose line is gone from the list is not clicked.
#include "WholeGameRoute.h"

#include <gtest/gtest-spi.h>

#include "hogame/THiddenObjectsList.h"
#include "scenes/location34/TScreen_3_5.h"

namespace route {
namespace {

using WholeGameRouteListTest = WholeGameRoute;

TEST_F(WholeGameRouteListTest, ASearchGoesByTheLinesItsListShows)
{
    ASSERT_NO_FATAL_FAILURE(StartAsNewPlayerIn(305, STATE_SCREEN_3_5));
    auto* mine = ScreenOf<TScreen_3_5>(STATE_SCREEN_3_5);
    ASSERT_NE(mine, nullptr);
    ASSERT_TRUE(RunUntil([&] { return ListShown(*mine).size() >= 2; }, 5000)) << "the mine's list shows no lines";
    // The first line misnamed (a word of the workbook, but no thing of the mine's), the second wiped, as
    // a wrong or a missing text shows them.
    std::vector<std::string> lines;
    for (int n = 1; n <= THiddenObjectsList::kMaxLines; ++n)
        for (const char* set : {"HOList_BItem", "HOList_Item"}) {
            const std::string line = set + std::to_string(n);
            if (gLayoutManager->FindWidget(line) && Visible(line) && !Prop(line, "Text").empty())
                lines.push_back(line);
        }
    ASSERT_GE(lines.size(), 2u);
    std::string wiped = Prop(lines[1], "Text");
    wiped = wiped.substr(0, wiped.find('('));
    gLayoutManager->FindWidget(lines[0])->SetValueByName("Text", "Bottle", 0);
    gLayoutManager->FindWidget(lines[1])->SetValueByName("Text", "", 0);
    ::testing::TestPartResultArray failures;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        FindAllShown(*mine);
    }
    bool misnamed = false;
    for (int i = 0; i < failures.size(); ++i)
        misnamed = misnamed || std::string(failures.GetTestPartResult(i).message()).find("\"Bottle\", which no thing") !=
                                   std::string::npos;
    EXPECT_TRUE(misnamed) << "the misnamed line did not fail the search";
    // The wiped line's thing is left where it lies.
    EXPECT_TRUE(RecordsKeepUnfound(*mine, wiped)) << wiped;
}

} // namespace
} // namespace route
