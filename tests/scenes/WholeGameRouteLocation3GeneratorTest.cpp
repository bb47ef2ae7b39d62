// Location 3 played by a new player from the story intro through the shore's tutorial and the hut's
// first search, then on to the generator's button, the profile file read back after each stage.
#include "WholeGameRoute.h"

namespace route {
namespace {

using WholeGameRouteLocation3GeneratorTest = WholeGameRoute;

TEST_F(WholeGameRouteLocation3GeneratorTest, FromTheStoryIntroToTheGeneratorsButton)
{
    ASSERT_NO_FATAL_FAILURE(StoryIntroToTheShore());
    ASSERT_NO_FATAL_FAILURE(ShoreTutorialToTheHut());
    ASSERT_NO_FATAL_FAILURE(HutFirstSearchToTheRibbon());
    ASSERT_NO_FATAL_FAILURE(PlayLocation3ToTheGenerator());
}

} // namespace
} // namespace route
