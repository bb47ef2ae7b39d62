// The directory watcher on real inotify over a temporary folder. Every wait is bounded: a missing
// notification fails the test after a few seconds instead of hanging it.
#include "platform/DirectoryWatcher.h"
#include "platform/FileSystem.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr auto kWait = 5s;

// Collects what the watcher reports, for the test thread to wait on.
class Recorder {
public:
    plat::DirectoryWatcher::ChangeFn Callback()
    {
        return [this](plat::WatchEvent event, const std::string& path) {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_gate.wait(lock, [this] { return m_open; });
            m_events.emplace_back(event, path);
            m_changed.notify_all();
        };
    }

    // True once a file event for the path has arrived (within the bounded wait).
    bool WaitForFile(const std::string& path)
    {
        return WaitFor([&] { return HasLocked(plat::WatchEvent::FileChanged, path); });
    }
    bool WaitForEvent(plat::WatchEvent event)
    {
        return WaitFor([&] { return HasLocked(event, std::string()); });
    }
    bool Has(plat::WatchEvent event, const std::string& path)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return HasLocked(event, path);
    }
    size_t Count()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_events.size();
    }
    // A closed gate holds the watcher's thread in its callback, so the kernel's queue fills up.
    void SetGate(bool open)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = open;
        m_gate.notify_all();
    }

private:
    template <typename Pred>
    bool WaitFor(Pred pred)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, kWait, pred);
    }
    bool HasLocked(plat::WatchEvent event, const std::string& path) const
    {
        for (const auto& [e, p] : m_events)
            if (e == event && p == path)
                return true;
        return false;
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::condition_variable m_gate;
    bool m_open = true;
    std::vector<std::pair<plat::WatchEvent, std::string>> m_events;
};

class DirectoryWatcherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_root = plat::MakeTempFolder("vyrn-watch-test");
        ASSERT_FALSE(m_root.empty());
    }
    void TearDown() override
    {
        m_watcher.Stop();
        plat::DeleteTree(m_root);
    }

    std::string Path(const std::string& relative) const { return m_root + "/" + relative; }
    // Written in place: opened, written, closed.
    void WriteInPlace(const std::string& relative, const std::string& bytes)
    {
        std::ofstream out(Path(relative), std::ios::binary | std::ios::trunc);
        out << bytes;
    }

    std::string m_root;
    Recorder m_recorder;
    plat::DirectoryWatcher m_watcher;
};

TEST_F(DirectoryWatcherTest, ReportsFilesWrittenInPlaceAndRenamedIntoPlace)
{
    ASSERT_TRUE(plat::CreateDirectoryPath(Path("Scenes/Deep")));
    ASSERT_TRUE(m_watcher.Start(m_root, m_recorder.Callback()));
    EXPECT_TRUE(m_watcher.IsRunning());

    WriteInPlace("Pic.png", "one");
    EXPECT_TRUE(m_recorder.WaitForFile("Pic.png"));

    WriteInPlace("Scenes/Deep/Rock.jpg", "two");
    EXPECT_TRUE(m_recorder.WaitForFile("Scenes/Deep/Rock.jpg"));

    // An editor's save: a temporary file renamed over the old one.
    ASSERT_TRUE(plat::WriteFileAtomic(Path("Scenes/tree.png"), std::string("three")));
    EXPECT_TRUE(m_recorder.WaitForFile("Scenes/tree.png"));
}

TEST_F(DirectoryWatcherTest, AFileOpenedForWritingButLeftAsItWasIsNoChange)
{
    WriteInPlace("read.png", "old");
    ASSERT_TRUE(m_watcher.Start(m_root, m_recorder.Callback()));
    // The file layer opens data files read-write; reading them must not count as a change.
    std::FILE* file = std::fopen(Path("read.png").c_str(), "r+b");
    ASSERT_NE(file, nullptr);
    char bytes[3];
    EXPECT_EQ(std::fread(bytes, 1, 3, file), 3u);
    std::fclose(file);
    // A new empty file is a change even without a write.
    std::fclose(std::fopen(Path("empty.png").c_str(), "wb"));
    EXPECT_TRUE(m_recorder.WaitForFile("empty.png"));
    // Events come in order: once the marker is in, the read has been handled.
    WriteInPlace("marker.png", "m");
    EXPECT_TRUE(m_recorder.WaitForFile("marker.png"));
    EXPECT_FALSE(m_recorder.Has(plat::WatchEvent::FileChanged, "read.png"));
    // Written again, it counts.
    WriteInPlace("read.png", "new");
    EXPECT_TRUE(m_recorder.WaitForFile("read.png"));
}

TEST_F(DirectoryWatcherTest, WatchesFoldersMadeOrMovedInLater)
{
    const std::string outside = plat::MakeTempFolder("vyrn-watch-outside");
    ASSERT_FALSE(outside.empty());
    ASSERT_TRUE(plat::CreateDirectoryPath(outside + "/Moved/Inner"));
    {
        std::ofstream(outside + "/Moved/Inner/old.png") << "x";
    }
    ASSERT_TRUE(m_watcher.Start(m_root, m_recorder.Callback()));

    // Made after the watch began, with a file written at once (perhaps before the new folder's
    // watch is in place: the folder's scan reports it then).
    ASSERT_TRUE(plat::CreateDirectoryPath(Path("New/Sub")));
    WriteInPlace("New/Sub/fresh.png", "y");
    EXPECT_TRUE(m_recorder.WaitForFile("New/Sub/fresh.png"));
    // The new folder is watched from now on.
    WriteInPlace("New/later.png", "z");
    EXPECT_TRUE(m_recorder.WaitForFile("New/later.png"));

    // A folder tree moved in: what it holds counts as changed, and it is watched afterwards.
    ASSERT_EQ(std::rename((outside + "/Moved").c_str(), Path("Moved").c_str()), 0);
    EXPECT_TRUE(m_recorder.WaitForFile("Moved/Inner/old.png"));
    WriteInPlace("Moved/Inner/again.png", "w");
    EXPECT_TRUE(m_recorder.WaitForFile("Moved/Inner/again.png"));
    plat::DeleteTree(outside);
}

TEST_F(DirectoryWatcherTest, FolderMovedAwayIsNoLongerReportedUnderItsOldName)
{
    ASSERT_TRUE(plat::CreateDirectoryPath(Path("Old")));
    const std::string outside = plat::MakeTempFolder("vyrn-watch-away");
    ASSERT_TRUE(m_watcher.Start(m_root, m_recorder.Callback()));

    ASSERT_EQ(std::rename(Path("Old").c_str(), (outside + "/Old").c_str()), 0);
    {
        std::ofstream(outside + "/Old/gone.png") << "x";
    }
    // A later change inside the tree proves the earlier one has been handled by then.
    WriteInPlace("marker.png", "m");
    EXPECT_TRUE(m_recorder.WaitForFile("marker.png"));
    EXPECT_FALSE(m_recorder.Has(plat::WatchEvent::FileChanged, "Old/gone.png"));
    plat::DeleteTree(outside);
}

TEST_F(DirectoryWatcherTest, StopEndsTheThreadAndNothingIsReportedAfterwards)
{
    ASSERT_TRUE(m_watcher.Start(m_root, m_recorder.Callback()));
    EXPECT_FALSE(m_watcher.Start(m_root, m_recorder.Callback())) << "one watch at a time";
    m_watcher.Stop();
    EXPECT_FALSE(m_watcher.IsRunning());
    WriteInPlace("after.png", "x");
    EXPECT_EQ(m_recorder.Count(), 0u);
    m_watcher.Stop(); // twice is harmless

    // Started again, it watches again.
    ASSERT_TRUE(m_watcher.Start(m_root, m_recorder.Callback()));
    WriteInPlace("again.png", "x");
    EXPECT_TRUE(m_recorder.WaitForFile("again.png"));
}

TEST_F(DirectoryWatcherTest, RefusesAFolderThatCannotBeWatched)
{
    for (const bool belowBeforeReturning : {true, false}) {
        EXPECT_FALSE(m_watcher.Start(Path("missing"), m_recorder.Callback(), belowBeforeReturning));
        EXPECT_FALSE(m_watcher.IsRunning());
        EXPECT_FALSE(m_watcher.IsWatchingBelow());
        WriteInPlace("plain.png", "x");
        EXPECT_FALSE(m_watcher.Start(Path("plain.png"), m_recorder.Callback(), belowBeforeReturning))
            << "a file is no folder";
    }
}

TEST_F(DirectoryWatcherTest, WatchesTheFoldersBelowOnItsOwnThreadWhenAsked)
{
    ASSERT_TRUE(plat::CreateDirectoryPath(Path("Scenes/Deep/Deeper")));
    ASSERT_TRUE(plat::CreateDirectoryPath(Path("Fonts")));
    WriteInPlace("Scenes/Deep/old.png", "there before");
    ASSERT_TRUE(m_watcher.Start(m_root, m_recorder.Callback(), false));
    EXPECT_TRUE(m_watcher.IsRunning());
    // The folder's own watch is in place at once.
    WriteInPlace("Top.png", "one");
    EXPECT_TRUE(m_recorder.WaitForFile("Top.png"));

    const auto deadline = std::chrono::steady_clock::now() + kWait;
    while (!m_watcher.IsWatchingBelow() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(m_watcher.IsWatchingBelow());
    WriteInPlace("Scenes/Deep/Deeper/Rock.jpg", "two");
    EXPECT_TRUE(m_recorder.WaitForFile("Scenes/Deep/Deeper/Rock.jpg"));
    WriteInPlace("Fonts/a.png", "three");
    EXPECT_TRUE(m_recorder.WaitForFile("Fonts/a.png"));
    EXPECT_FALSE(m_recorder.Has(plat::WatchEvent::FileChanged, "Scenes/Deep/old.png"))
        << "files already there are no change";

    m_watcher.Stop();
    EXPECT_FALSE(m_watcher.IsWatchingBelow());
}

TEST_F(DirectoryWatcherTest, EndsWhenTheWatchedFolderGoesAway)
{
    const std::string watched = Path("Watched");
    ASSERT_TRUE(plat::CreateDirectoryPath(watched));
    ASSERT_TRUE(m_watcher.Start(watched, m_recorder.Callback()));
    ASSERT_TRUE(plat::DeleteTree(watched));
    EXPECT_TRUE(m_recorder.WaitForEvent(plat::WatchEvent::Ended));
    for (int i = 0; i < 500 && m_watcher.IsRunning(); ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_FALSE(m_watcher.IsRunning());
}

TEST_F(DirectoryWatcherTest, ReportsAnOverflowWhenTheSystemDropsNotifications)
{
    long limit = 0;
    if (FILE* f = std::fopen("/proc/sys/fs/inotify/max_queued_events", "r")) {
        if (std::fscanf(f, "%ld", &limit) != 1)
            limit = 0;
        std::fclose(f);
    }
    if (limit <= 0 || limit > 40000)
        GTEST_SKIP() << "the system's event queue holds " << limit << " events";

    ASSERT_TRUE(m_watcher.Start(m_root, m_recorder.Callback()));
    m_recorder.SetGate(false);
    WriteInPlace("first.png", "x"); // the thread waits in the callback with this one
    // The queue cannot hold all of these while the thread waits (distinct names: the system merges
    // an event that repeats the last one queued).
    for (long i = 0; i <= limit; ++i)
        WriteInPlace("f" + std::to_string(i) + ".png", "x");
    m_recorder.SetGate(true);
    EXPECT_TRUE(m_recorder.WaitForEvent(plat::WatchEvent::Overflow));
}

} // namespace
