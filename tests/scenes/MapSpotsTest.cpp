// Where each piece of location 3's map goes, as the scenes show it: the torn outline of the piece's leaf
// read off the owning scene's back in the data and off the drawn screen, each within the laying reach
// of the spot the game checks; a scene that owns no piece, or an outline moved away, shows no spot
// there. With VYRN_TEST_SHOTS set, the screens read are written there.
#include "scenes/GameHarness.h"
#include "scenes/MapSpotReader.h"
#include "scenes/ScreenShot.h"

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>

#include "scenes/common/Location3Map.h"
#include "tools/SampleData.h"

using namespace gametest;

// A piece named in a test's report by its large widget.
void PrintTo(const MapPiece& piece, std::ostream* out) { *out << piece.widget; }

namespace {

// The scene owning each piece, by a played profile that stands in it with the piece in the strip.
struct OwnerRow {
    GameState owner;
    const char* profile;
};
constexpr OwnerRow kOwners[] = {
    {STATE_SCREEN_3_1, "ShoreHutMoved.xml"},
    {STATE_SCREEN_3_3, "GeneratorMapInStrip.xml"},
    {STATE_SCREEN_3_4, "CliffWinchParts.xml"},
};

const OwnerRow* RowOf(const MapPiece& piece)
{
    for (const OwnerRow& row : kOwners)
        if (row.owner == piece.owner)
            return &row;
    return nullptr;
}

::testing::AssertionResult WithinReach(const std::optional<mapspot::Fit>& seen, const MapPiece& piece)
{
    if (!seen)
        return ::testing::AssertionFailure() << "no outline of " << piece.widget << " seen";
    if (std::abs(seen->left - piece.left) >= kMapLayingReach || std::abs(seen->top - piece.top) >= kMapLayingReach)
        return ::testing::AssertionFailure() << "the outline of " << piece.widget << " is seen at " << seen->left << ","
                                             << seen->top << ", the piece is laid at " << piece.left << "," << piece.top;
    return ::testing::AssertionSuccess() << piece.widget << " seen at " << seen->left << "," << seen->top << " ("
                                         << seen->share << " of its edge on the outline)";
}

class MapSpotsTest : public GameHarness {
protected:
    static Vyrn::Rgba Picture(const std::string& widget)
    {
        return cluereader::LoadPicture(Vyrn::ImageFileName(hotest::Prop(widget, "Image")));
    }
};

class EveryPieceTest : public MapSpotsTest, public ::testing::WithParamInterface<MapPiece> {};

// Every piece's owning scene shows its outline, on its back in the data and on the drawn screen (where
// no scenery hides it), within reach of the spot the game lays the piece on.
TEST_P(EveryPieceTest, ItsSceneShowsWhereItGoes)
{
    const MapPiece& piece = GetParam();
    const OwnerRow* row = RowOf(piece);
    ASSERT_NE(row, nullptr) << "no scene played for " << piece.widget;
    ASSERT_NO_FATAL_FAILURE(LoadProfile(row->profile, piece.owner));
    EXPECT_TRUE(WithinReach(mapspot::SpotShown(piece.widget), piece));

    ASSERT_NO_FATAL_FAILURE(screenshot::GiveDisplay(*app));
    Run(1500);
    const Vyrn::Rgba shot = screenshot::Shot(*app, std::string("map_spot_") + piece.widget);
    EXPECT_TRUE(WithinReach(mapspot::SpotOf(shot, Picture(piece.widget)), piece));
}

INSTANTIATE_TEST_SUITE_P(MapPieces, EveryPieceTest, ::testing::ValuesIn(kMapPieces),
                         [](const ::testing::TestParamInfo<MapPiece>& info) { return std::string(info.param.widget); });

// The reader tells a spot only where one is drawn: the hut, which owns no piece, shows none; a back
// whose outline lies a reach away shows the spot there, out of the game's reach.
TEST_F(MapSpotsTest, NoOutlineOrAMovedOneGivesNoSpotInReach)
{
    ASSERT_NO_FATAL_FAILURE(LoadProfile("GeneratorMapInStrip.xml", STATE_SCREEN_3_3));
    const Vyrn::Rgba hut = cluereader::LoadPicture(Vyrn::ImageFileName("screen\\Screen_3_2\\back"));
    ASSERT_GT(hut.width, 0);
    for (const MapPiece& piece : kMapPieces)
        EXPECT_FALSE(mapspot::SpotOf(hut, Picture(piece.widget))) << piece.widget;

    const MapPiece& piece = *MapPieceOf(STATE_SCREEN_3_3);
    const Vyrn::Rgba back = Picture("back");
    Vyrn::Rgba moved(back.width, back.height, 0xFF000000);
    for (int y = 0; y + kMapLayingReach < back.height; ++y)
        for (int x = 0; x + kMapLayingReach < back.width; ++x)
            moved.At(x + kMapLayingReach, y + kMapLayingReach) = back.Get(x, y);
    EXPECT_FALSE(WithinReach(mapspot::SpotOf(moved, Picture(piece.widget)), piece));
    EXPECT_TRUE(WithinReach(mapspot::SpotOf(back, Picture(piece.widget)), piece));
}

} // namespace
