/*
 * Checks the index of loose files and the handles opened through it: lookup by name, reading and
 * seeking, loading into memory, registering files later, folder listing, and the cached headers of
 * sound files. BuildFileIndex scans a temporary folder into global state, a sorted list that
 * registration later extends at its end. Lookups return positions in that list, and open handles
 * on the same entry share one system handle while keeping their own positions. Tests write their
 * files first and index afterwards, since a file added later is unknown until it is registered or
 * the index is rebuilt.
 */
#include "files/GroupFile.h"

#include "files/DataTree.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

namespace {

// Gives each test a small tree that is already indexed. Files a test writes itself need
// GroupFileRegister or another BuildFileIndex before they can be found.
class GroupFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(tree.Root().empty());
        tree.Write("Data\\Scenes\\Intro.xml", "<Screen name=\"intro\"/>");
        tree.Write("readme.txt", "top level");
        // Offsets used by the line test: "abc" with its two-byte end takes 0 to 4, "def" 5 to 8,
        // the 600 letters and their end 9 to 609, and "last" begins at 610 with no line end.
        tree.Write("Data/Lines.txt", "abc\r\ndef\n" + std::string(600, 'L') + "\nlast");
        tree.Write("Data/Empty.bin", "");
        tree.Write("Data/Fonts/Big/a.fnt", "A");
        tree.Write("Data/Fonts/Small/b.fnt", "B");
        tree.Write(".hidden/secret.txt", "not indexed");
        BuildFileIndex(tree.Root());
    }

    DataTree tree;
};

TEST_F(GroupFileTest, LooseFilesAreFoundInAnyCaseWithEitherSeparator)
{
    const char* names[] = {
        "Data\\Scenes\\Intro.xml", "DATA\\SCENES\\INTRO.XML", "data\\scenes\\intro.xml", "data/scenes/intro.xml",
        "Data/Scenes\\INTRO.xml",
    };
    for (const char* name : names)
        EXPECT_EQ(ReadByName(name), "<Screen name=\"intro\"/>") << name;
    EXPECT_EQ(ReadByName("README.TXT"), "top level");
}

TEST_F(GroupFileTest, NamesAreNotResolvedOrGuessed)
{
    // A lookup compares whole relative names: ".." is not worked out, a folder is not a file, a
    // bare file name is not searched for in subfolders, and a leading separator makes a different
    // name. Folders starting with a dot are skipped by the scan.
    const char* missing[] = {"Data\\..\\readme.txt", "Data\\Scenes", "Intro.xml", "\\readme.txt",
                             ".hidden\\secret.txt", ""};
    for (const char* name : missing) {
        EXPECT_EQ(GroupFileFind(name), -1) << name;
        EXPECT_EQ(GroupFileOpen(name), nullptr) << name;
    }
    EXPECT_EQ(GroupFileFind(static_cast<const char*>(nullptr)), -1);
}

TEST_F(GroupFileTest, IndexIsSortedWithoutDuplicates)
{
    ASSERT_EQ(gFileIndexCount, static_cast<int32_t>(gFileIndex.size()));
    // Right after a build the whole index is sorted; entries beyond gFileIndexSortedCount appear
    // when files are registered.
    EXPECT_EQ(gFileIndexSortedCount, gFileIndexCount);
    // The comparison is strict, so it rules out equal neighbours as well as wrong order, and in a
    // sorted list that excludes duplicates.
    for (size_t i = 1; i < gFileIndex.size(); ++i)
        EXPECT_TRUE(NameLess(gFileIndex[i - 1].name, gFileIndex[i].name)) << gFileIndex[i].name;
    const int32_t n = GroupFileFind("data\\scenes\\intro.xml");
    ASSERT_GE(n, 0);
    // An entry holds two spellings: the upper-case one used for comparing, and the one on disk,
    // which is needed to open the file where case matters.
    EXPECT_EQ(gFileIndex[n].name, "DATA\\SCENES\\INTRO.XML");
    EXPECT_EQ(gFileIndex[n].diskName, "Data\\Scenes\\Intro.xml");
}

TEST_F(GroupFileTest, ReadsAreCutAtTheEnd)
{
    GroupFile* f = GroupFileOpen("readme.txt");
    ASSERT_NE(f, nullptr);
    char buf[32] = {};
    EXPECT_EQ(GroupFileRead(f, buf, 3), 3u);
    EXPECT_EQ(std::string(buf, 3), "top");
    // Asks for 100 bytes with a 32-byte buffer, so the test itself relies on the read being cut to
    // the 6 bytes left of 9.
    EXPECT_EQ(GroupFileRead(f, buf, 100), 6u); // crossing the end gives what is left
    EXPECT_EQ(std::string(buf, 6), " level");
    EXPECT_TRUE(GroupFileAtEnd(f));
    EXPECT_EQ(GroupFileRead(f, buf, 1), 0u);
    // The largest possible count added to the position would overflow 32 bits; the result must
    // still be 0 and not a huge read.
    EXPECT_EQ(GroupFileRead(f, buf, 0xFFFFFFFFu), 0u);
    GroupFileClose(f);
}

TEST_F(GroupFileTest, SeekIsClampedToTheFile)
{
    GroupFile* f = GroupFileOpen("readme.txt");
    ASSERT_NE(f, nullptr);
    // Origins are 0 for the start, 1 for the current position and 2 for the end. The cases share
    // one handle, so their order matters: {2, 1} gives 6 because the case before it left the
    // position at 4. The INT32_MAX case starts from 9, where a 32-bit sum would overflow.
    struct Case {
        int32_t offset;
        int origin;
        int32_t expected;
    } cases[] = {
        {4, 0, 4}, {2, 1, 6}, {-100, 1, 0}, {-3, 2, 6}, {100, 0, 9}, {-5, 0, 0}, {1, 2, 9}, {INT32_MAX, 1, 9},
        {INT32_MIN, 1, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GroupFileSeek(f, c.offset, c.origin), c.expected) << c.offset << "/" << c.origin;
        EXPECT_EQ(GroupFileTell(f), c.expected);
    }
    GroupFileClose(f);
}

TEST_F(GroupFileTest, NullHandlesAreAccepted)
{
    char buf[4];
    EXPECT_EQ(GroupFileRead(nullptr, buf, 4), 0u);
    EXPECT_EQ(GroupFileSeek(nullptr, 3, 0), 0);
    EXPECT_EQ(GroupFileTell(nullptr), 0);
    EXPECT_EQ(GroupFileSize(nullptr), 0u);
    EXPECT_TRUE(GroupFileAtEnd(nullptr));
    // Filled beforehand to show that reading a line from a null handle clears the string instead
    // of leaving the old text.
    std::string line = "x";
    GroupFileReadLine(nullptr, line);
    EXPECT_EQ(line, "");
    GroupFileLoad(nullptr);
    GroupFileClose(nullptr);
}

TEST_F(GroupFileTest, TwoHandlesShareOneFileWithTheirOwnPositions)
{
    GroupFile* a = GroupFileOpen("readme.txt");
    GroupFile* b = GroupFileOpen("README.TXT");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    const int32_t n = GroupFileFind("readme.txt");
    EXPECT_EQ(gFileIndex[n].openCount, 2);
    // A second open raises openCount and takes over the entry's handle instead of opening the file
    // again.
    EXPECT_EQ(a->handle, b->handle);

    // The reads alternate on purpose: a takes bytes 0 to 2, b takes 4 to 6. Each GroupFile has to
    // bring its own position, because the system handle below is common to both.
    char ca[3], cb[3];
    GroupFileRead(a, ca, 3);
    GroupFileSeek(b, 4, 0);
    GroupFileRead(b, cb, 3);
    EXPECT_EQ(std::string(ca, 3), "top");
    EXPECT_EQ(std::string(cb, 3), "lev");
    GroupFileClose(a);
    EXPECT_EQ(gFileIndex[n].openCount, 1);
    // b stands at 7 here, yet the whole text is expected, so ReadAll starts from the beginning. It
    // also shows that closing a left the shared handle open.
    EXPECT_EQ(ReadAll(b), "top level");
    GroupFileClose(b);
    // The last close releases the system handle and clears it in the entry, so a later open starts
    // afresh.
    EXPECT_EQ(gFileIndex[n].handle, nullptr);
    EXPECT_EQ(gFileIndex[n].openCount, 0);
}

TEST_F(GroupFileTest, ReadLineHandlesLineEndsLongLinesAndTheLastLine)
{
    GroupFile* f = GroupFileOpen("data\\lines.txt");
    ASSERT_NE(f, nullptr);
    // Runs the same checks twice: the GroupFileLoad at the end of the first pass makes the second
    // one read from memory, and both ways must agree on text and positions.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "from the file" : "from memory");
        GroupFileSeek(f, 0, 0);
        std::string line;
        GroupFileReadLine(f, line);
        EXPECT_EQ(line, "abc");
        // Both bytes of the line end are consumed though neither is returned: 3 + 2 = 5.
        EXPECT_EQ(GroupFileTell(f), 5);
        GroupFileReadLine(f, line);
        EXPECT_EQ(line, "def");
        GroupFileReadLine(f, line);
        // A line is cut to 511 characters, but the remaining 89 are skipped together with the line
        // end, so the next call starts at 610 with "last" and not in the middle of the long line.
        EXPECT_EQ(line, std::string(511, 'L'));
        EXPECT_EQ(GroupFileTell(f), 9 + 601);
        GroupFileReadLine(f, line);
        EXPECT_EQ(line, "last");
        EXPECT_TRUE(GroupFileAtEnd(f));
        // Reading at the end gives an empty line, the same as a blank line would, so a caller has
        // to ask GroupFileAtEnd to tell them apart.
        GroupFileReadLine(f, line);
        EXPECT_EQ(line, "");
        GroupFileLoad(f);
    }
    GroupFileClose(f);
}

TEST_F(GroupFileTest, LoadServesReadsFromMemoryWithoutMovingThePosition)
{
    GroupFile* f = GroupFileOpen("Data\\Scenes\\Intro.xml");
    ASSERT_NE(f, nullptr);
    // A position other than 0 makes a load that rewinds or runs to the end visible.
    GroupFileSeek(f, 2, 0);
    GroupFileLoad(f);
    EXPECT_EQ(GroupFileTell(f), 2);
    tree.Write("Data/Scenes/Intro.xml", "changed on disk after loading!"); // memory copy is what counts
    EXPECT_EQ(ReadAll(f), "<Screen name=\"intro\"/>");
    GroupFileClose(f);

    // A file of size 0 can be loaded as well; it has no bytes to keep and is at its end at once.
    GroupFile* empty = GroupFileOpen("data\\empty.bin");
    ASSERT_NE(empty, nullptr);
    GroupFileLoad(empty);
    EXPECT_TRUE(GroupFileAtEnd(empty));
    GroupFileClose(empty);
}

TEST_F(GroupFileTest, RegisteredFilesAreFoundBeyondTheSortedPart)
{
    // Makes sure the later hit is due to registering and not to the scan.
    EXPECT_EQ(GroupFileFind("Profiles\\Anna.xml"), -1);
    tree.Write("Profiles/Anna.xml", "<GameApp/>");
    ASSERT_TRUE(GroupFileRegister("Profiles\\Anna.xml"));
    const int32_t n = GroupFileFind("profiles\\ANNA.XML");
    // A registered file is appended after the sorted entries instead of being sorted in, so a
    // lookup has to cover that tail besides the sorted part.
    EXPECT_GE(n, gFileIndexSortedCount);
    EXPECT_EQ(gFileIndexCount, gFileIndexSortedCount + 1);
    EXPECT_EQ(ReadByName("Profiles\\Anna.xml"), "<GameApp/>");

    // Registering again refreshes the entry instead of adding one.
    tree.Write("Profiles/Anna.xml", "<GameApp version=\"30\"/>");
    // Case and separators differ from the first call on purpose: the name must lead to the same
    // entry. The longer text read afterwards shows that the stored size was renewed too.
    ASSERT_TRUE(GroupFileRegister("profiles/anna.xml"));
    EXPECT_EQ(gFileIndexCount, gFileIndexSortedCount + 1);
    EXPECT_EQ(ReadByName("Profiles\\Anna.xml"), "<GameApp version=\"30\"/>");

    // A file that is not on disk cannot be registered.
    EXPECT_FALSE(GroupFileRegister("Profiles\\Nobody.xml"));
}

TEST_F(GroupFileTest, RegisteringAnOpenFileKeepsOldHandlesReadable)
{
    GroupFile* old = GroupFileOpen("readme.txt");
    ASSERT_NE(old, nullptr);
    // The file changes while a handle is open on it. Registering then detaches the entry from that
    // handle, so the next open gets a new one with the new size.
    tree.Write("readme.txt", "new text, longer");
    ASSERT_TRUE(GroupFileRegister("readme.txt"));
    GroupFile* fresh = GroupFileOpen("readme.txt");
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh->handle, old->handle);
    // Closing the old handle must not close the entry's new one.
    GroupFileClose(old);
    EXPECT_EQ(ReadAll(fresh), "new text, longer");
    GroupFileClose(fresh);
}

TEST_F(GroupFileTest, IndexFoldersAreListedOncePerSubfolder)
{
    // The caller sets the pattern; the search object carries the progress from call to call and
    // returns the folder in name. FindFirstIndexFolder starts over, so one object can serve
    // several patterns.
    IndexFolderSearch search;
    search.pattern = "Data\\Fonts\\*";
    std::vector<std::string> found;
    for (bool ok = FindFirstIndexFolder(search); ok; ok = FindNextIndexFolder(search))
        found.push_back(search.name);
    EXPECT_EQ(found, (std::vector<std::string>{"BIG", "SMALL"}));

    search.pattern = "data\\*";
    found.clear();
    for (bool ok = FindFirstIndexFolder(search); ok; ok = FindNextIndexFolder(search))
        found.push_back(search.name);
    // Folders are derived from the indexed file names. FONTS is given once although two files lie
    // below it, files directly in Data are left out, and so are the deeper folders BIG and SMALL.
    EXPECT_EQ(found, (std::vector<std::string>{"FONTS", "SCENES"}));

    search.pattern = "Data\\Fonts\\Sm*";
    ASSERT_TRUE(FindFirstIndexFolder(search));
    EXPECT_EQ(search.name, "SMALL");
    EXPECT_FALSE(FindNextIndexFolder(search));

    search.pattern = "Nothing\\*";
    EXPECT_FALSE(FindFirstIndexFolder(search));
    // A search without a hit also clears the name left by the one before.
    EXPECT_EQ(search.name, "");
}

TEST(GroupFileBaseTest, TimeStampsAreWholeSecondsSince1601KeptIn32Bits)
{
    // 11644473600 seconds lie between 1601 and 1970. Less two times 4294967296 that is 3054539008.
    // The second case drops three such turns and gives 359571712, so a later time can have the
    // smaller stamp.
    struct Case {
        int64_t unixSeconds;
        uint32_t stamp;
    } cases[] = {
        {0, static_cast<uint32_t>(11644473600ull & 0xFFFFFFFFu)},          // 3054539008
        {1600000000, static_cast<uint32_t>(13244473600ull & 0xFFFFFFFFu)}, // wrapped
        {-11644473600, 0},                                                  // 1601-01-01
    };
    for (const auto& c : cases)
        EXPECT_EQ(TimeStampFromFileTime(plat::UnixToFileTime(c.unixSeconds)), c.stamp) << c.unixSeconds;
    // Part of a second does not count.
    EXPECT_EQ(TimeStampFromFileTime(plat::UnixToFileTime(0, 999999999)), 3054539008u);
}

TEST(GroupFileBaseTest, LookupsFromAnotherThreadSurviveRegistering)
{
    DataTree tree;
    tree.Write("Sounds/voice.ogg", "OggS");
    BuildFileIndex(tree.Root());
    std::atomic<bool> stop{false};
    std::atomic<int> misses{0};
    // Looks up one name from the sorted part without pause while the main thread adds 200 entries.
    // A lookup that met the index halfway through a change could miss it, which the counter
    // records.
    std::thread sound([&] {
        while (!stop.load()) {
            if (GroupFileFind("SOUNDS\\VOICE.OGG") < 0)
                ++misses;
        }
    });
    for (int i = 0; i < 200; ++i) {
        const std::string name = "Profiles\\p" + std::to_string(i) + ".xml";
        tree.Write(name, "x");
        EXPECT_TRUE(GroupFileRegister(name));
    }
    // Has to be set before joining, as the loop in the other thread ends on nothing else.
    stop = true;
    sound.join();
    EXPECT_EQ(misses.load(), 0);
    EXPECT_EQ(gFileIndexCount, gFileIndexSortedCount + 200);
}

TEST(GroupFileBaseTest, TheIndexIsTheSameHoweverManyThreadsListTheFolders)
{
    DataTree tree;
    // Folders three deep, one hidden, and two folders whose names differ only in case, each with a file
    // of the same name and time: the walk's order decides which one the index keeps.
    for (int a = 0; a < 6; ++a)
        for (int b = 0; b < 5; ++b)
            for (int c = 0; c < 3; ++c)
                tree.Write("L" + std::to_string(a) + "/M" + std::to_string(b) + "/N" + std::to_string(c) + "/f.txt",
                           std::string(static_cast<size_t>(a * 15 + b * 3 + c), 'x'));
    // These are two files only where the file system tells case apart. In the index both become
    // MAPS\A.TXT, and their different lengths reveal which one was kept.
    tree.Write("Maps/a.txt", "upper");
    tree.Write("maps/A.TXT", "lower!");
    // With equal times the rule that the newer file wins cannot decide, which leaves the order of
    // the walk.
    const uint32_t stamp = tree.SetTime("Maps/a.txt", 1600000000);
    tree.SetTime("maps/A.TXT", 1600000000);
    // Such pairs deeper down, in folders that different threads may list in either order.
    for (int k = 0; k < 6; ++k) {
        const std::string upper = "P" + std::to_string(k) + "/Q/R/s.txt", lower = "p" + std::to_string(k) + "/q/r/S.TXT";
        tree.Write(upper, "upper");
        tree.Write(lower, "lower!");
        tree.SetTime(upper, 1600000000);
        tree.SetTime(lower, 1600000000);
    }
    tree.Write(".hidden/x.txt", "not indexed");
    tree.Write("top.txt", "t");

    struct Entry {
        std::string name, diskName;
        uint32_t size, timeStamp;
        // Compares all four fields, so a different choice between twins shows up in diskName or
        // size even though name and time agree.
        bool operator==(const Entry&) const = default;
    };
    // Sets the thread count before building and copies the entries out, because the next build
    // replaces the global index.
    const auto index = [&](int threads) {
        SetFileScanThreads(threads);
        BuildFileIndex(tree.Root());
        std::vector<Entry> entries;
        for (const FileIndexEntry& e : gFileIndex)
            entries.push_back({e.name, e.diskName, e.size, e.timeStamp});
        return entries;
    };
    const std::vector<Entry> one = index(1);
    // 90 files in the nested folders, 2 for MAPS\A.TXT and TOP.TXT, and 6 for the P pairs, each
    // pair counted once: 98.
    ASSERT_EQ(one.size(), 6u * 5 * 3 + 2 + 6) << "every name once, the hidden folder left out";
    for (const int threads : {2, 8}) {
        // Repeated because threads may finish in a different order from run to run; one matching
        // run would prove little.
        for (int run = 0; run < 5; ++run)
            EXPECT_TRUE(index(threads) == one) << threads << " threads, run " << run;
    }
    // The thread count outlives the test, so it is set back to 0 for those that follow.
    SetFileScanThreads(0);
    const int32_t n = GroupFileFind("MAPS\\A.TXT");
    ASSERT_GE(n, 0);
    EXPECT_EQ(gFileIndex[static_cast<size_t>(n)].timeStamp, stamp);
    EXPECT_EQ(gFileIndex[static_cast<size_t>(n)].diskName, one[static_cast<size_t>(n)].diskName);
}

TEST(GroupFileBaseTest, NamesWithNonEnglishLettersAreStillIndexed)
{
    DataTree tree;
    // The two bytes of the accented letter are the same in the query below: only the English
    // letters around them differ in case.
    tree.Write("Data/caf\xC3\xA9.txt", "cafe");
    BuildFileIndex(tree.Root());
    EXPECT_EQ(ReadByName("DATA\\CAF\xC3\xA9.TXT"), "cafe");
}

TEST(GroupFileBaseTest, BaseFolderAlwaysEndsInABackslash)
{
    DataTree tree;
    tree.Write("a.txt", "a");
    BuildFileIndex(tree.Root());
    EXPECT_EQ(gBaseFolder, tree.Root() + "\\");
    // A trailing slash is replaced by the backslash, not kept beside it, so names can be appended
    // to the base folder directly.
    BuildFileIndex(tree.Root() + "/");
    EXPECT_EQ(gBaseFolder, tree.Root() + "\\");
    EXPECT_EQ(ReadByName("A.TXT"), "a");
}

// ---- sound headers and the sound-list cache ----

class SoundListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(tree.Root().empty());
        // The sound list is stored as sndlist.dat in this folder, so the folder is there before
        // the first index build.
        plat::CreateDirectoryPath(tree.Path("cache"));
        // The wave files differ in the chunks put before the data: one for Click, none for Plain
        // and three for Deep. Fixed times follow, since the cache is matched by time stamp.
        tree.Write("Sounds/Click.wav", MakeWave({"LISTabcd"}, 6));
        tree.Write("Sounds/Plain.wav", MakeWave({}, 10));
        tree.Write("Sounds/Deep.wav", MakeWave({"aaaa", "bbbb", "cccc"}, 8));
        clickTime = tree.SetTime("Sounds/Click.wav", 1600000000);
        tree.SetTime("Sounds/Plain.wav", 1600000001);
        tree.SetTime("Sounds/Deep.wav", 1600000002);
    }

    std::vector<SoundListRecord> Cache()
    {
        const std::string bytes = tree.Read("cache/sndlist.dat");
        std::vector<SoundListRecord> records;
        EXPECT_TRUE(ParseSoundListCache(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), records));
        return records;
    }

    // Puts the data size together from header bytes 40 to 43, lowest first. They come right after
    // the "data" tag at 36, as in a plain wave header.
    static uint32_t DataSize(const FileIndexEntry& e)
    {
        return e.header[40] | (e.header[41] << 8) | (e.header[42] << 16) | (static_cast<uint32_t>(e.header[43]) << 24);
    }

    DataTree tree;
    uint32_t clickTime = 0;
};

TEST_F(SoundListTest, HeadersCarryTheDataChunkFound)
{
    BuildFileIndex(tree.Root());
    const FileIndexEntry& click = gFileIndex[GroupFileFind("SOUNDS\\CLICK.WAV")];
    EXPECT_EQ(std::memcmp(click.header.data(), "RIFF", 4), 0);
    // Click has another chunk before its data, so in the file the tag is further on. The copy has
    // it at 36 regardless, which lets a reader use fixed offsets.
    EXPECT_EQ(std::memcmp(click.header.data() + 36, "data", 4), 0);
    EXPECT_EQ(DataSize(click), 6u);
    EXPECT_EQ(DataSize(gFileIndex[GroupFileFind("SOUNDS\\PLAIN.WAV")]), 10u);
    // Three chunks skipped: the size is not taken.
    const FileIndexEntry& deep = gFileIndex[GroupFileFind("SOUNDS\\DEEP.WAV")];
    EXPECT_EQ(std::memcmp(deep.header.data() + 36, "data", 4), 0);
    EXPECT_EQ(DataSize(deep), 0u);
    // Other files have no header copy.
    tree.Write("x.txt", "x");
    // Registering adds to gFileIndex and may move its entries, so the references click and deep
    // must not be used from here on.
    EXPECT_TRUE(GroupFileRegister("x.txt"));
    for (uint8_t b : gFileIndex[GroupFileFind("X.TXT")].header)
        EXPECT_EQ(b, 0);
}

TEST_F(SoundListTest, CacheIsWrittenSortedAndUsedInsteadOfTheFile)
{
    BuildFileIndex(tree.Root());
    auto records = Cache();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].name, "SOUNDS\\CLICK.WAV");
    EXPECT_EQ(records[1].name, "SOUNDS\\DEEP.WAV");
    EXPECT_EQ(records[2].name, "SOUNDS\\PLAIN.WAV");
    EXPECT_EQ(records[0].timeStamp, clickTime);

    // A cached header is taken as it is: poison it and keep the time stamp.
    records[0].header[40] = 0x77;
    const auto bytes = SerializeSoundListCache(records);
    tree.Write("cache/sndlist.dat", bytes);
    BuildFileIndex(tree.Root());
    EXPECT_EQ(gFileIndex[GroupFileFind("SOUNDS\\CLICK.WAV")].header[40], 0x77);
    EXPECT_EQ(tree.Read("cache/sndlist.dat"), std::string(bytes.begin(), bytes.end())); // unchanged, not rewritten
}

TEST_F(SoundListTest, AChangedSoundFileIsReadAgainAndTheCacheRewritten)
{
    BuildFileIndex(tree.Root());
    tree.Write("Sounds/Click.wav", MakeWave({}, 99));
    // The new time is what makes the cached header out of date; as the test before shows, a
    // matching stamp is enough for it to be used.
    const uint32_t changed = tree.SetTime("Sounds/Click.wav", 1650000000);
    BuildFileIndex(tree.Root());
    EXPECT_EQ(DataSize(gFileIndex[GroupFileFind("SOUNDS\\CLICK.WAV")]), 99u);
    const auto records = Cache();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].name, "SOUNDS\\CLICK.WAV");
    EXPECT_EQ(records[0].timeStamp, changed);
}

TEST_F(SoundListTest, ADamagedCacheIsIgnoredWholeAndRebuilt)
{
    BuildFileIndex(tree.Root());
    const std::string good = tree.Read("cache/sndlist.dat");
    // Damaged copies that a careless reader would trust, overrun on, or size a buffer from.
    std::string huge = good;
    // The first four bytes are the record count, lowest first. With 0x7F on top, 3 becomes
    // 0x7F000003, over two thousand million records.
    huge[3] = '\x7F';
    std::string longName = good;
    // Bytes 4 and 5 hold the length of the first name, which now claims 65535 characters.
    longName[4] = '\xFF';
    longName[5] = '\xFF';
    std::string unsorted = good;
    // Skips the count (4), the name length (2) and "SOUNDS\" (7). Swapping C and L gives
    // SOUNDS\LCICK.WAV, which belongs after DEEP.WAV but stands before it.
    std::swap(unsorted[4 + 2 + 7], unsorted[4 + 2 + 8]); // "SOUNDS\C" -> out of order name
    const std::string damaged[] = {good.substr(0, 2), good.substr(0, good.size() - 1), good + "x", huge, longName, unsorted};
    for (const std::string& bytes : damaged) {
        tree.Write("cache/sndlist.dat", bytes);
        BuildFileIndex(tree.Root());
        EXPECT_EQ(DataSize(gFileIndex[GroupFileFind("SOUNDS\\CLICK.WAV")]), 6u);
        // The rebuilt cache equals the first one byte for byte, so the damaged content left no
        // trace, and writing the same records gives the same bytes.
        EXPECT_EQ(tree.Read("cache/sndlist.dat"), good);
    }
}

TEST(SoundListCacheTest, ParserRefusesInconsistentFiles)
{
    SoundListRecord a;
    a.name = "A.WAV";
    a.timeStamp = 5;
    SoundListRecord b;
    b.name = "B.WAV";
    b.timeStamp = 6;
    const auto good = SerializeSoundListCache({a, b});
    std::vector<SoundListRecord> out;
    ASSERT_TRUE(ParseSoundListCache(good.data(), good.size(), out));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[1].name, "B.WAV");
    EXPECT_EQ(out[1].timeStamp, 6u);

    // Returns a copy with one byte changed, so the cases stay independent. Offset 0 is the low
    // byte of the count, 3 its high byte, and 4 the low byte of the first name's length.
    auto with = [&](size_t at, uint8_t v) {
        auto copy = good;
        copy[at] = v;
        return copy;
    };
    const std::vector<uint8_t> empty = SerializeSoundListCache({});
    // Names may repeat but must not descend: {a, a} passes and {b, a} does not. The bytes must
    // also be used up exactly, so one too many is refused just like one too few.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool ok;
    } cases[] = {
        {"empty cache", empty, true},
        {"no bytes", {}, false},
        {"truncated count", {1, 0}, false},
        {"count too large", with(0, 3), false},
        {"huge count", with(3, 0xFF), false},
        {"name past the end", with(4, 0xF0), false},
        {"short by one", std::vector<uint8_t>(good.begin(), good.end() - 1), false},
        {"trailing byte", [&] { auto c = good; c.push_back(0); return c; }(), false},
        {"out of order", SerializeSoundListCache({b, a}), false},
        {"equal names", SerializeSoundListCache({a, a}), true},
    };
    for (const auto& c : cases) {
        // Starts with a record in the list to show that a refusal empties it. DecodeGroupDirectory
        // differs here: it keeps what the list held before.
        out.assign(1, a);
        EXPECT_EQ(ParseSoundListCache(c.bytes.data(), c.bytes.size(), out), c.ok) << c.what;
        if (!c.ok) {
            EXPECT_TRUE(out.empty()) << c.what;
        }
    }
}

} // namespace
