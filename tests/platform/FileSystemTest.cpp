/*
 * Exercises the file layer on real folders: wildcard searches, paths corrected to the disk's case,
 * file times, deleting trees, folder calls and atomic writes. The tests that touch the disk build
 * their files in a ScopedTempHome of their own, and many search results are sorted and joined into
 * one string for comparison. Two things outlast a single call and must be put back by the test
 * that changes them: the process's current folder and the hook that makes steps of an atomic write
 * fail.
 */
#include "platform/FileSystem.h"

#include "PlatformTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <thread>

namespace {

using plattest::ScopedTempHome;

// Runs one search to its end. With no match there is no handle to close, and the list comes back
// empty.
std::vector<std::string> Names(const std::string& pattern)
{
    std::vector<std::string> names;
    plat::FindData d;
    plat::FindHandle h = plat::FindFirstFile(pattern, &d);
    if (h == plat::INVALID_FIND_HANDLE)
        return names;
    // FindFirstFile has already filled in the first entry, so it is stored before the next one is
    // asked for; a plain while loop would lose it.
    do {
        names.push_back(d.cFileName);
    } while (plat::FindNextFile(h, &d));
    plat::FindClose(h);
    // The order of a folder listing depends on the file system. Strings compare by byte, so dots
    // come first and upper case before lower: ". .. ABCD.PNG Sub abc.png".
    std::sort(names.begin(), names.end());
    return names;
}

// A blank goes before each name except the first, and an empty list gives "", which is how the
// tables write "no match".
std::string Joined(const std::vector<std::string>& names)
{
    std::string out;
    for (const std::string& n : names)
        out += (out.empty() ? "" : " ") + n;
    return out;
}

// The names are chosen to differ in one respect at a time: abc.png and ABCD.PNG in case and by one
// letter, axc and readme by having no dot, b.tar.gz by having two, and Sub by being a folder.
class FileSearch : public ::testing::Test {
protected:
    void SetUp() override
    {
        home.WriteFile("d/abc.png", "12345");
        home.WriteFile("d/ABCD.PNG", "1");
        home.WriteFile("d/axc", "");
        home.WriteFile("d/readme", "");
        home.WriteFile("d/b.tar.gz", "");
        home.WriteFile("d/Sub/inner.txt", "");
    }
    ScopedTempHome home;
};

// A '?' takes exactly one character and a '*' any run, even an empty one. So "a?c*" finds abc.png,
// ABCD.PNG and axc, "a?c" finds axc alone, and "?" finds "." but not "..".
TEST_F(FileSearch, WildcardsFollowWindowsRules)
{
    struct Case {
        const char* pattern;
        const char* expected; // sorted names, blank-separated
    } cases[] = {
        {"*.*", ". .. ABCD.PNG Sub abc.png axc b.tar.gz readme"}, // also names without a dot
        {"*", ". .. ABCD.PNG Sub abc.png axc b.tar.gz readme"},
        {"*.png", "ABCD.PNG abc.png"},                      // case does not count
        {"*.PnG", "ABCD.PNG abc.png"},
        {"a?c*", "ABCD.PNG abc.png axc"},
        {"a?c", "axc"},
        {"*.gz", "b.tar.gz"},
        {"r*.*", "readme"},                                 // ".*" also matches "no extension"
        {"sub", "Sub"},                                     // folders are listed
        {"ABC.PNG", "abc.png"},                             // a plain name, any case
        {"*.jpg", ""},
        {"?", "."},                                         // "." and ".." are names like any other
    };
    for (const Case& c : cases)
        EXPECT_EQ(Joined(Names(home.Path("d/") + c.pattern)), c.expected) << c.pattern;
}

TEST_F(FileSearch, FolderPartIsMatchedWithoutCaseAndBackslashesWork)
{
    // The folder part "\D\SUB" has to be corrected to "/d/Sub" before the wildcard is applied,
    // since the system itself tells case apart.
    EXPECT_EQ(Joined(Names(home.Root() + "\\D\\SUB\\*.txt")), "inner.txt");
    EXPECT_EQ(plat::ResolvePathCase(home.Root() + "/D/sub/INNER.TXT"), home.Root() + "/d/Sub/inner.txt");
    // A part that does not exist is kept as given.
    EXPECT_EQ(plat::ResolvePathCase(home.Root() + "/D/nothing/x"), home.Root() + "/d/nothing/x");
}

// A path is spelled back with the case the disk has, whether every part is there as given or not.
TEST_F(FileSearch, PathsAreSpelledAsTheDiskHasThem)
{
    // A link made in SetUp would also show up in the listings that WildcardsFollowWindowsRules
    // spells out name by name.
    std::filesystem::create_directory_symlink(home.Path("d/Sub"), home.Path("d/toSub"));
    const std::string r = home.Root();
    struct Case {
        std::string path;
        std::string expected;
    } cases[] = {
        {r + "/d/Sub/inner.txt", r + "/d/Sub/inner.txt"},    // there as spelled
        {r + "//d/./Sub//inner.txt", r + "/d/./Sub/inner.txt"}, // doubled separators go, dots stay
        {r + "/d/Sub/", r + "/d/Sub/"},                    // a trailing separator stays
        {r + "/d/Sub/../abc.png", r + "/d/Sub/../abc.png"},
        {r + "/d/toSub/inner.txt", r + "/d/toSub/inner.txt"}, // through a link
        {r + "/d/TOSUB/INNER.txt", r + "/d/toSub/inner.txt"},
        {r + "/d/Sub/inner.txt/", r + "/d/Sub/inner.txt/"},   // a file is no folder: nothing to correct
        {r + "/D/Sub/inner.txt/", r + "/d/Sub/inner.txt/"},
        {r + "/d/abc.PNG", r + "/d/abc.png"},               // a prefix of another name ("ABCD.PNG")
        {r + "/d/ABCD.png", r + "/d/ABCD.PNG"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::ResolvePathCase(c.path), c.expected) << c.path;
}

// Entries are described as their paths are: a link by its target, a dangling link as itself.
TEST_F(FileSearch, ListedLinksAreDescribedByWhatTheyPointTo)
{
    // One link to a folder, one to a file of five bytes and one to a name that does not exist.
    std::filesystem::create_directory_symlink(home.Path("d/Sub"), home.Path("d/toSub"));
    std::filesystem::create_symlink(home.Path("d/abc.png"), home.Path("d/toAbc"));
    std::filesystem::create_symlink(home.Path("d/gone"), home.Path("d/toGone"));
    // A listed entry and GetFileInfo on the same path must agree, so a caller may use either
    // without seeing a different size, time or attribute.
    for (const plat::FindData& d : plat::ListFiles(home.Path("d/*"))) {
        const std::optional<plat::FindData> single = plat::GetFileInfo(home.Path("d/") + d.cFileName);
        ASSERT_TRUE(single.has_value()) << d.cFileName;
        EXPECT_EQ(d.dwFileAttributes, single->dwFileAttributes) << d.cFileName;
        EXPECT_EQ(d.size, single->size) << d.cFileName;
        EXPECT_EQ(d.lastWriteUnix, single->lastWriteUnix) << d.cFileName;
    }
    // Without a wildcard the pattern can only match that one name. A default entry stands for "not
    // found", so the name is checked as well where a missing entry could pass for a plain file.
    const auto find = [&](const std::string& name) {
        for (const plat::FindData& d : plat::ListFiles(home.Path("d/") + name))
            return d;
        return plat::FindData{};
    };
    EXPECT_TRUE(find("toSub").IsDirectory());
    // The reparse flag tells that the entry is a link, while the folder flag and the size of 5
    // come from its target.
    EXPECT_NE(find("toSub").dwFileAttributes & plat::FILE_ATTRIBUTE_REPARSE_POINT, 0u);
    EXPECT_EQ(find("toAbc").FileSize(), 5u);
    EXPECT_NE(find("toAbc").dwFileAttributes & plat::FILE_ATTRIBUTE_REPARSE_POINT, 0u);
    EXPECT_EQ(find("toGone").cFileName, "toGone");
    EXPECT_FALSE(find("toGone").IsDirectory());
    EXPECT_EQ(find("..").cFileName, "..");
    EXPECT_TRUE(find("..").IsDirectory());
}

TEST_F(FileSearch, EntriesDescribeTheirFiles)
{
    plat::FileFinder finder;
    plat::FindData d;
    // ABCD.PNG has no dot after its third letter, so "abc.*" matches one file and the later Next
    // must return false.
    ASSERT_TRUE(finder.First(home.Path("d/abc.*"), d));
    EXPECT_EQ(d.cFileName, "abc.png");
    // The entry offers Windows-style members and plain ones side by side; both have to give the
    // same name, kind and size.
    EXPECT_EQ(d.name, "abc.png");
    EXPECT_FALSE(d.IsDirectory());
    EXPECT_FALSE(d.isDirectory);
    EXPECT_EQ(d.FileSize(), 5u);
    EXPECT_EQ(d.size, 5u);
    EXPECT_NE(d.dwFileAttributes & plat::FILE_ATTRIBUTE_ARCHIVE, 0u);
    // The file time counts units of 100 nanoseconds and lastWriteUnix whole seconds, so the
    // conversion drops the fraction before they are compared.
    EXPECT_EQ(plat::FileTimeToUnix(d.ftLastWriteTime), d.lastWriteUnix);
    EXPECT_FALSE(finder.Next(d));

    // The same finder starts a second search after the first has run out.
    ASSERT_TRUE(finder.First(home.Path("d/sub"), d));
    EXPECT_TRUE(d.IsDirectory());
    EXPECT_NE(d.dwFileAttributes & plat::FILE_ATTRIBUTE_DIRECTORY, 0u);
}

TEST_F(FileSearch, MissingFolderOrNoMatchGivesNoSearch)
{
    plat::FindData d;
    // A mark to show that a search without a result leaves the caller's entry alone.
    d.cFileName = "untouched";
    EXPECT_EQ(plat::FindFirstFile(home.Path("nowhere/*.*"), &d), plat::INVALID_FIND_HANDLE);
    EXPECT_EQ(plat::FindFirstFile(home.Path("d/*.bmp"), &d), plat::INVALID_FIND_HANDLE);
    EXPECT_EQ(d.cFileName, "untouched");
    // Both calls have to put up with the invalid handle, so code that closes after a failed search
    // does no harm.
    EXPECT_FALSE(plat::FindNextFile(plat::INVALID_FIND_HANDLE, &d));
    plat::FindClose(plat::INVALID_FIND_HANDLE);
}

// A file time is the number of 100-nanosecond units since 1601, and 1970 lies at
// 116444736000000000. One second and 999999900 nanoseconds add 10000000 and 9999999 units, which
// gives the ending 019999999 in the table.
TEST(FileTime, ConvertsExactlyBothWays)
{
    struct Case {
        int64_t seconds;
        uint32_t nanoseconds;
        plat::FileTime fileTime;
    } cases[] = {
        {0, 0, 116444736000000000ULL},
        {946684800, 0, 125911584000000000ULL},        // 2000-01-01
        {946684800, 100, 125911584000000001ULL},      // one 100-ns unit later
        {1, 999999900, 116444736019999999ULL},
        {-1, 0, 116444735990000000ULL},               // before 1970
        {-11644473600, 0, 0ULL},                      // 1601-01-01, the file time origin
        {4102444800, 0, 157469184000000000ULL},       // 2100-01-01: past 32-bit seconds
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plat::UnixToFileTime(c.seconds, c.nanoseconds), c.fileTime) << c.seconds;
        // Starts at a value no case expects, so a conversion that forgot to write the nanoseconds,
        // even a zero, would be noticed.
        uint32_t ns = 12345;
        EXPECT_EQ(plat::FileTimeToUnix(c.fileTime, &ns), c.seconds);
        EXPECT_EQ(ns, c.nanoseconds);
    }
    // Walks over the border between two seconds. The twenty times below it belong to the second
    // before, with nanoseconds from 999998000 up, so a wrong carry in either direction breaks the
    // round trip.
    for (plat::FileTime t = 125911584000000000ULL - 20; t < 125911584000000000ULL + 20; ++t) {
        uint32_t ns = 0;
        const int64_t s = plat::FileTimeToUnix(t, &ns);
        EXPECT_EQ(plat::UnixToFileTime(s, ns), t);
    }
}

TEST(FileTime, LastWriteTimeIsReadAndSet)
{
    ScopedTempHome home;
    home.WriteFile("f.txt", "x");
    // Half a second is included to show that the fraction survives being written to the file and
    // read back.
    const plat::FileTime when = plat::UnixToFileTime(1234567890, 500000000);
    ASSERT_TRUE(plat::SetLastWriteTime(home.Path("f.txt"), when));
    plat::FileTime read = 0;
    ASSERT_TRUE(plat::GetLastWriteTime(home.Path("f.txt"), &read));
    EXPECT_EQ(read, when);
    int64_t unixSeconds = 0;
    ASSERT_TRUE(plat::GetFileLastWriteTime(home.Path("f.txt"), unixSeconds));
    // This call reports whole seconds only, so the half second is gone.
    EXPECT_EQ(unixSeconds, 1234567890);
    EXPECT_FALSE(plat::GetLastWriteTime(home.Path("missing"), &read));
}

TEST(DeleteTree, NeverFollowsASymbolicLink)
{
    ScopedTempHome home;
    home.WriteFile("outside/keep.txt", "precious");
    home.WriteFile("tree/a/b/file.txt", "x");
    home.WriteFile("tree/top.txt", "y");
    std::filesystem::create_directory_symlink(home.Path("outside"), home.Path("tree/a/linkToFolder"));
    std::filesystem::create_symlink(home.Path("outside/keep.txt"), home.Path("tree/linkToFile"));
    std::filesystem::create_symlink(home.Path("gone"), home.Path("tree/dangling"));

    // Following linkToFolder would delete the precious file outside. The links themselves have to
    // go too, even the dangling one, or the folders holding them would not be empty and could not
    // be removed.
    EXPECT_TRUE(plat::DeleteTree(home.Path("tree")));
    EXPECT_FALSE(plat::DirectoryExists(home.Path("tree")));
    EXPECT_TRUE(plat::DirectoryExists(home.Path("outside")));
    std::string kept;
    EXPECT_TRUE(plat::ReadWholeFile(home.Path("outside/keep.txt"), &kept));
    EXPECT_EQ(kept, "precious");
}

TEST(DeleteTree, HandedALinkRemovesOnlyTheLink)
{
    ScopedTempHome home;
    home.WriteFile("outside/keep.txt", "precious");
    std::filesystem::create_directory_symlink(home.Path("outside"), home.Path("link"));
    // The link rule holds for the path handed in as well, not just for entries found on the way
    // down.
    EXPECT_TRUE(plat::DeleteTree(home.Path("link")));
    EXPECT_FALSE(std::filesystem::is_symlink(home.Path("link")));
    EXPECT_TRUE(plat::FileExists(home.Path("outside/keep.txt")));
    // Through a trailing separator too.
    std::filesystem::create_directory_symlink(home.Path("outside"), home.Path("link2"));
    // The system takes a link with a separator behind it as the folder it points to, so the
    // separator has to be dropped before the path is examined. Here it is a backslash as well.
    EXPECT_TRUE(plat::DeleteTree(home.Path("link2") + "\\"));
    EXPECT_TRUE(plat::FileExists(home.Path("outside/keep.txt")));
}

TEST(DeleteTree, ReportsWhatIsNotThere)
{
    ScopedTempHome home;
    EXPECT_FALSE(plat::DeleteTree(home.Path("missing")));
    // An empty path and the root folder are refused outright.
    EXPECT_FALSE(plat::DeleteTree(""));
    EXPECT_FALSE(plat::DeleteTree("/"));
}

TEST(Folders, CreatePathAndRemove)
{
    ScopedTempHome home;
    // CreateDirectoryPath makes all missing parts and is content when the folder exists, whereas
    // CreateDirectory makes a single folder and fails if the name is taken.
    EXPECT_TRUE(plat::CreateDirectoryPath(home.Root() + "\\x\\y\\z"));
    EXPECT_TRUE(plat::DirectoryExists(home.Path("x/y/z")));
    EXPECT_TRUE(plat::CreateDirectoryPath(home.Path("x/y/z/"))); // already there
    EXPECT_FALSE(plat::CreateDirectory(home.Path("x")));         // already there
    EXPECT_TRUE(plat::CreateDirectory(home.Path("x/w")));
    EXPECT_FALSE(plat::RemoveDirectory(home.Path("x")));          // not empty
    EXPECT_TRUE(plat::RemoveDirectory(home.Path("x/w")));
    home.WriteFile("file", "");
    // A plain file stands where a parent folder would be needed.
    EXPECT_FALSE(plat::CreateDirectoryPath(home.Path("file/below")));
    EXPECT_FALSE(plat::DeleteFile(home.Path("x")));               // a folder is not a file
    EXPECT_TRUE(plat::DeleteFile(home.Path("file")));
    EXPECT_FALSE(plat::FileExists(home.Path("file")));
}

TEST(Folders, CurrentFolderAndModule)
{
    ScopedTempHome home;
    // The current folder belongs to the whole process, so it is remembered here and restored below
    // for the tests that follow.
    const std::string before = plat::GetCurrentDirectory();
    ASSERT_TRUE(plat::SetCurrentDirectory(home.Root()));
    // The system reports the current folder with links resolved, and the temporary folder may lie
    // behind one, so the expected path is made canonical.
    EXPECT_EQ(std::filesystem::path(plat::GetCurrentDirectory()), std::filesystem::canonical(home.Root()));
    EXPECT_FALSE(plat::SetCurrentDirectory(home.Path("missing")));
    EXPECT_TRUE(plat::SetCurrentDirectory(before));

    const std::string exe = plat::GetModuleFileName();
    EXPECT_TRUE(plat::FileExists(exe));
    EXPECT_EQ(exe.substr(exe.rfind('/') + 1), "platform_tests");
    // The folder keeps its trailing slash, so a file name can be appended directly.
    EXPECT_EQ(plat::GetModuleFolder(), exe.substr(0, exe.rfind('/') + 1));
}

TEST(WriteFileAtomic, ReplacesWholeAndLeavesNoTemporaryFile)
{
    ScopedTempHome home;
    const std::string path = home.Path("settings.txt");
    ASSERT_TRUE(plat::WriteFileAtomic(path, std::string("old contents")));
    // The second text is shorter on purpose: writing over the old bytes without cutting the file
    // would leave "new contents".
    ASSERT_TRUE(plat::WriteFileAtomic(path, std::string("new")));
    std::string read;
    ASSERT_TRUE(plat::ReadWholeFile(path, &read));
    EXPECT_EQ(read, "new");
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(plat::ReadWholeFile(path, bytes));
    EXPECT_EQ(bytes.size(), 3u);
    // Temporary files are made beside their target with ".tmp-" in the name, so one left behind
    // would appear in this listing.
    for (const std::string& n : Names(home.Root() + "/*"))
        EXPECT_EQ(n.find(".tmp"), std::string::npos) << n;
}

TEST(WriteFileAtomic, AFailureLeavesTheOldFile)
{
    ScopedTempHome home;
    // The target is a folder: the rename fails, the folder and its contents stay, no temporary is left.
    home.WriteFile("target/inside.txt", "keep");
    EXPECT_FALSE(plat::WriteFileAtomic(home.Path("target"), std::string("new")));
    EXPECT_TRUE(plat::FileExists(home.Path("target/inside.txt")));
    for (const std::string& n : Names(home.Root() + "/*"))
        EXPECT_EQ(n.find(".tmp"), std::string::npos) << n;
    // The folder does not exist: nothing is made.
    EXPECT_FALSE(plat::WriteFileAtomic(home.Path("missing/file.txt"), std::string("x")));
    EXPECT_FALSE(plat::DirectoryExists(home.Path("missing")));
}

TEST(WriteFileAtomic, AReaderSeesEitherTheOldOrTheNewContents)
{
    ScopedTempHome home;
    const std::string path = home.Path("shared.bin");
    // The two contents share no letter and differ in length, so a mixture or a partly written file
    // equals neither.
    const std::string a(200000, 'a');
    const std::string b(100000, 'b');
    ASSERT_TRUE(plat::WriteFileAtomic(path, a));
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        std::string read;
        while (!stop) {
            // A read that fails is not counted; torn grows only when a successful read returns
            // something that was never written as a whole.
            if (plat::ReadWholeFile(path, &read) && read != a && read != b)
                ++torn;
        }
    });
    // The file starts with a, and i = 0 writes b, so every write changes the contents.
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(plat::WriteFileAtomic(path, (i % 2) ? a : b));
    // Must come before join, because the reader loops until it sees the flag.
    stop = true;
    reader.join();
    EXPECT_EQ(torn.load(), 0);
}

// Every step of the write failing as the system would fail it: the old file stays whole and the
// temporary file goes.
TEST(WriteFileAtomic, AStepThatFailsLeavesTheOldFileAndNoTemporaryFile)
{
    // The hook is asked at the steps of a write: 0 lets the step go ahead, and an error number
    // makes it fail as if the system had returned that error.
    struct Case {
        const char* what;
        plat::AtomicWriteHook hook;
        int error;
    } const cases[] = {
        {"folder takes no new file",
         [](plat::AtomicWriteStep step, const std::string&) { return step == plat::AtomicWriteStep::CreateTemporary ? EACCES : 0; },
         EACCES},
        {"disk full", [](plat::AtomicWriteStep step, const std::string&) { return step == plat::AtomicWriteStep::WriteBytes ? ENOSPC : 0; },
         ENOSPC},
        {"rename refused", [](plat::AtomicWriteStep step, const std::string&) { return step == plat::AtomicWriteStep::Rename ? EIO : 0; },
         EIO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedTempHome home;
        home.WriteFile("profiles/Ann.xml", "saved game");
        const std::string path = home.Path("profiles/Ann.xml");
        plat::SetAtomicWriteHook(c.hook);
        // Cleared first, so the value checked afterwards can only come from this write. Callers
        // rely on errno to learn the cause, so cleaning up the temporary file must not overwrite
        // it.
        errno = 0;
        EXPECT_FALSE(plat::WriteFileAtomic(path, std::string(100000, 'n')));
        EXPECT_EQ(errno, c.error);
        // The hook stays in force until it is taken away and would fail later writes too, in this
        // test and in others.
        plat::SetAtomicWriteHook(nullptr);
        std::string read;
        ASSERT_TRUE(plat::ReadWholeFile(path, &read));
        EXPECT_EQ(read, "saved game");
        std::vector<std::string> names;
        // Lists with the standard library, not with the search under test; it also shows hidden
        // names, as those of temporary files are.
        for (const auto& entry : std::filesystem::directory_iterator(home.Path("profiles")))
            names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"Ann.xml"});
        // Without the fault the next write goes through.
        EXPECT_TRUE(plat::WriteFileAtomic(path, std::string("next")));
    }
}

// What a killed writer leaves is cleared at the next start; nothing else in the folder is.
TEST(WriteFileAtomic, OnlyTemporaryFilesOfEndedWritersAreRemoved)
{
    using plattest::TemporaryFileName;
    ScopedTempHome home;
    // An id whose process has already finished, so files carrying it have no writer left.
    const long ended = plattest::EndedProcessId();
    const std::string endedText = std::to_string(ended);
    const std::vector<std::string> stale = {TemporaryFileName("Ann.xml", ended), TemporaryFileName("game.ini", ended, 12),
                                            TemporaryFileName("a", ended, 0)};
    // Each name here fails at least one condition for removal: a leading dot, a file name, the
    // mark, the id of an ended process, a counter, and nothing after it.
    const std::vector<std::string> kept = {
        "Ann.xml",
        ".Ann.xml",
        TemporaryFileName("Ann.xml", getpid(), 3),  // this very process may be writing it
        TemporaryFileName("Ann.xml", getppid(), 1), // a writer that still runs
        "Ann.xml.tmp-" + endedText + "-0",          // not hidden
        ".tmp-" + endedText + "-0",                 // no name before the mark
        ".Ann.xml.tmp-" + endedText + "-",          // no counter
        ".Ann.xml.tmp-" + endedText + "-0.bak",     // more after the counter
        ".Ann.xml.tmp-x" + endedText + "-0",        // no process id
    };
    for (const std::string& name : stale)
        home.WriteFile("profiles/" + name, "half a save");
    for (const std::string& name : kept)
        home.WriteFile("profiles/" + name, "keep");
    // Carries the name of a stale file but is a folder, so it must stay and not be counted.
    home.WriteFile("profiles/" + TemporaryFileName("folder", ended) + "/inside", "a folder is never removed");
    home.WriteFile("profiles/sub/" + TemporaryFileName("Ann.xml", ended), "below the folder");

    // Returns how many files were removed, here three.
    EXPECT_EQ(plat::RemoveStaleTemporaryFiles(home.Path("profiles")), static_cast<int>(stale.size()));
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(home.Path("profiles")))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    // Besides the kept files, the two folders made above must remain.
    std::vector<std::string> expected = kept;
    expected.push_back(TemporaryFileName("folder", ended));
    expected.push_back("sub");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
    EXPECT_TRUE(plat::FileExists(home.Path("profiles/sub/" + TemporaryFileName("Ann.xml", ended))));
    // A folder that does not exist counts as having nothing to remove.
    EXPECT_EQ(plat::RemoveStaleTemporaryFiles(home.Path("missing")), 0);
}

TEST(Paths, SystemFormAndFileInfo)
{
    // Only the text is converted; these paths need not exist.
    EXPECT_EQ(plat::ToSystemPath("data\\screen\\a.xml"), "data/screen/a.xml");
    EXPECT_EQ(plat::ToNativePath("a\\b/c"), "a/b/c");
    ScopedTempHome home;
    home.WriteFile("f.bin", "abc");
    uint64_t size = 0;
    EXPECT_TRUE(plat::GetFileSize(home.Path("f.bin"), size));
    EXPECT_EQ(size, 3u);
    EXPECT_FALSE(plat::GetFileSize(home.Path("none"), size));
    EXPECT_EQ(plat::GetFileAttributes(home.Path("none")), plat::INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(plat::GetFileAttributes(home.Root()) & plat::FILE_ATTRIBUTE_DIRECTORY, 0u);
}

} // namespace
