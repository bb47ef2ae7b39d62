/*
 * Checks how animation frame maps are built, how plain images are copied and how shared image
 * handles count their references. The image tests set public fields directly and compare them
 * after a copy. The handle tests put a SharedImage record on the stack and point a handle at it by
 * hand, with the count already at 1, so nothing has to be loaded. A FakeImageApp is set up where a
 * test reads the cleaning flag that a handle raises on the application.
 */
#include <gtest/gtest.h>

#include "FakeImageApp.h"
#include "render/Image.h"
#include "render/SharedImage.h"

using namespace Vyrn;

namespace {

// One row of the frame-map table: inputs first, then the state expected after BuildFrameMap. An
// empty wantMap or wantDelays means the vector must really be empty, not that it goes unchecked.
struct FrameMapCase {
    const char* name;
    int32_t type;
    int32_t frameDelay;
    std::vector<int32_t> perFrame;
    int32_t frames, beginDelay, endDelay;
    std::vector<int32_t> wantMap;
    int32_t wantFrames;
    std::vector<int32_t> wantDelays;
    int32_t wantTotal;
};

TEST(ImageAnimInfoTest, BuildFrameMapSettlesFramesDelaysAndTotal)
{
    // Ping-pong plays the inner frames again on the way back: 4 frames give 4 + 2 = 6 steps, and 6
    // * 10 = 60. A begin or end delay replaces that of the first or last step and fills the delay
    // list, whose sum becomes the total: 5 + 5 + 5 + 40 = 55. Delays of zero or less take the
    // frame delay, so {0, 3, -1} with 7 adds up to 7 + 3 + 7 = 17.
    const FrameMapCase cases[] = {
        {"loop of 5", 3, 10, {}, 5, 0, 0, {}, 5, {}, 50},
        {"ping-pong of 4", 2, 10, {}, 4, 0, 0, {0, 1, 2, 3, 2, 1}, 6, {}, 60},
        {"ping-pong of 1 stays one frame", 2, 10, {}, 1, 0, 0, {}, 1, {}, 10},
        {"count below 1 becomes 1", 1, 0, {}, 0, 0, 0, {}, 1, {}, 1},
        {"begin delay", 3, 10, {}, 3, 100, 0, {}, 3, {100, 10, 10}, 120},
        {"end delay", 3, 10, {}, 3, 0, 50, {}, 3, {10, 10, 50}, 70},
        {"ping-pong end delay on last played frame", 2, 5, {}, 3, 0, 40, {0, 1, 2, 1}, 4, {5, 5, 5, 40}, 55},
        {"zero delays take the frame delay", 3, 7, {0, 3, -1}, 3, 0, 0, {}, 3, {7, 3, 7}, 17},
        {"longer delay list cut to the frame count", 3, 7, {1, 2, 3, 4}, 2, 0, 0, {}, 2, {1, 2}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ImageAnimInfo info;
        info.m_animType = c.type;
        info.m_frameDelay = c.frameDelay;
        info.m_perFrameDelay = c.perFrame;
        info.BuildFrameMap(c.frames, c.beginDelay, c.endDelay);
        EXPECT_EQ(info.m_frameMap, c.wantMap);
        EXPECT_EQ(info.m_numFrames, c.wantFrames);
        EXPECT_EQ(info.m_perFrameDelay, c.wantDelays);
        EXPECT_EQ(info.m_totalAnimTime, c.wantTotal);
    }
}

TEST(ImageTest, NewImageIsEmptyWithOneCell)
{
    Image image;
    EXPECT_EQ(image.m_width, 0);
    EXPECT_EQ(image.m_height, 0);
    EXPECT_EQ(image.m_numRows, 1);
    EXPECT_EQ(image.m_numCols, 1);
    EXPECT_FALSE(image.m_drawn);
    EXPECT_EQ(image.m_animInfo, nullptr);
}

TEST(ImageTest, CopyTakesAnimationButNotDrawnFlagOrPath)
{
    Image image;
    image.m_width = 4;
    image.m_height = 2;
    image.m_numCols = 2;
    image.m_drawn = true;
    image.m_filePath = "images\\x.png";
    image.m_animInfo = std::make_unique<ImageAnimInfo>();
    image.m_animInfo->m_frameMap = {0, 1};
    Image copy(image);
    EXPECT_EQ(copy.m_width, 4);
    EXPECT_EQ(copy.m_numCols, 2);
    EXPECT_FALSE(copy.m_drawn);
    EXPECT_TRUE(copy.m_filePath.empty());
    ASSERT_NE(copy.m_animInfo, nullptr);
    // A different pointer with an equal map proves a deep copy; each image holds its info in its
    // own unique_ptr.
    EXPECT_NE(copy.m_animInfo.get(), image.m_animInfo.get());
    EXPECT_EQ(copy.m_animInfo->m_frameMap, image.m_animInfo->m_frameMap);
}

TEST(ImageTest, CopyAttributesTakesCellsAndAnimationButNotSize)
{
    Image from, to;
    from.m_numRows = 3;
    from.m_numCols = 4;
    from.m_width = 40;
    from.m_animInfo = std::make_unique<ImageAnimInfo>();
    from.m_animInfo->m_numFrames = 12;
    to.m_width = 7;
    to.CopyAttributes(from);
    EXPECT_EQ(to.m_numRows, 3);
    EXPECT_EQ(to.m_numCols, 4);
    EXPECT_EQ(to.m_width, 7);
    ASSERT_NE(to.m_animInfo, nullptr);
    EXPECT_EQ(to.m_animInfo->m_numFrames, 12);
}

TEST(ImageTest, NullDestinationIgnoresDrawing)
{
    NullDestImage.FillRect(Rect(0, 0, 10, 10), Color(1, 2, 3), DRAWMODE_NORMAL);
    NullDestImage.DrawRect(Rect(0, 0, 10, 10), Color(1, 2, 3), DRAWMODE_NORMAL);
    EXPECT_EQ(NullDestImage.m_width, 0);
    // The call has to report false here with null for both pointers.
    EXPECT_FALSE(NullDestImage.TryFillPolygon3D(nullptr, 0, nullptr, Color(), DRAWMODE_NORMAL, 0, 0, 0));
}

// --- Shared image handles ---

TEST(SharedImageHandleTest, AssignCountsAndReleaseFlagsCleaningAtZero)
{
    VyrnTest::FakeImageApp app;
    SharedImage record;
    record.m_image = new Image;
    // Setting m_sharedImage directly bypasses Assign, so the reference held by first is counted by
    // hand.
    record.m_refCount = 1;
    SharedImageHandle first;
    first.m_sharedImage = &record;
    {
        // The inner scope ends the life of second, whose destructor must take the count from 2
        // back to 1 without raising the cleaning flag.
        SharedImageHandle second;
        second.Assign(first);
        EXPECT_EQ(record.m_refCount, 2);
        EXPECT_EQ(second.GetImage(), record.m_image);
    }
    EXPECT_EQ(record.m_refCount, 1);
    EXPECT_FALSE(app.m_bCleanSharedImages);
    // Reaching zero only flags the application; the handle does not delete the record's image, so
    // the test does.
    first.Release();
    EXPECT_EQ(record.m_refCount, 0);
    EXPECT_TRUE(app.m_bCleanSharedImages);
    EXPECT_EQ(first.GetImage(), nullptr);
    delete record.m_image;
}

TEST(SharedImageHandleTest, SelfAssignKeepsTheReference)
{
    VyrnTest::FakeImageApp app;
    SharedImage record{nullptr, 1};
    SharedImageHandle handle;
    handle.m_sharedImage = &record;
    // Releasing the old reference before taking the new one would drop the count from 1 to 0 here
    // and raise the cleaning flag.
    handle.Assign(handle);
    EXPECT_EQ(handle.m_sharedImage, &record);
    EXPECT_EQ(record.m_refCount, 1);
    EXPECT_FALSE(app.m_bCleanSharedImages);
    handle.Release();
}

TEST(SharedImageHandleTest, OwnImageWinsAndIsDeletedOnlyWhenOwned)
{
    SharedImage record{new Image, 1};
    SharedImageHandle handle;
    handle.m_sharedImage = &record;
    Image* own = new Image;
    handle.AssignImage(own); // releases the shared reference first
    EXPECT_EQ(record.m_refCount, 0);
    EXPECT_EQ(handle.GetImage(), own);

    // Not owned: release leaves the image alive.
    handle.Release();
    EXPECT_EQ(handle.GetImage(), nullptr);
    own->m_width = 3; // still valid

    // Owned: the handle deletes it (AddressSanitizer catches a leak or double free).
    SharedImageHandle owner;
    // The same image now goes to an owning handle, which is why the test has no delete for own.
    owner.m_ownsUnshared = true;
    owner.AssignImage(own);
    owner.Release();
    EXPECT_EQ(owner.GetImage(), nullptr);
    // Release drops the image but keeps the ownership setting, so it still applies to the next
    // image assigned.
    EXPECT_TRUE(owner.m_ownsUnshared);
    delete record.m_image;
}

TEST(SharedImageHandleTest, CopyOfHandleSharesRecordButNotOwnImage)
{
    SharedImage record{new Image, 1};
    // This image is on the stack, so withOwn must stay a non-owning handle.
    Image own;
    SharedImageHandle handle;
    handle.m_sharedImage = &record;
    SharedImageHandle withOwn;
    withOwn.AssignImage(&own);
    {
        SharedImageHandle copy(handle);
        EXPECT_EQ(record.m_refCount, 2);
        SharedImageHandle copyOfOwn(withOwn);
        // A private image is not reference counted. Copying its pointer would leave two handles
        // unaware of each other, so the copy starts empty.
        EXPECT_EQ(copyOfOwn.GetImage(), nullptr);
    }
    EXPECT_EQ(record.m_refCount, 1);
    handle.Release();
    delete record.m_image;
}

} // namespace
