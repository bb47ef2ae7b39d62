/*
 * Exercises group archives from both ends: packing a folder into one file, and serving the packed
 * members through the file index as if they were loose files. Archives come either from
 * MakeGroupArchive, driven by a group.cfg list, or from CraftArchive, which lays out the bytes by
 * hand so that single fields can be damaged. BuildFileIndex then fills the global index that
 * GroupFileFind, GroupFileOpen and ReadByName consult. That index is shared state, so a test must
 * write its files and set their times before indexing, and index again after changing them.
 */
#include "files/GroupArchive.h"

#include "platform/DebugOutput.h"
#include "files/DataTree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

// Reads a little-endian value; at + 3 must lie inside the string. The uint8_t casts matter because
// char may be signed: a byte 0xFF would otherwise widen to -1 and set the higher bits. Bytes 10 01
// 00 00 (hex) give 0x110, or 272.
uint32_t U32At(const std::string& s, size_t at)
{
    return static_cast<uint8_t>(s[at]) | (static_cast<uint8_t>(s[at + 1]) << 8) |
           (static_cast<uint8_t>(s[at + 2]) << 16) | (static_cast<uint32_t>(static_cast<uint8_t>(s[at + 3])) << 24);
}

// Builds an archive by hand; tweak may damage the plain directory (and the header) before scrambling.
struct Member {
    // Its length is stored in 16 bits, so a name must stay below 65536 bytes. Case and separators
    // go into the archive as given.
    std::string name;
    std::string data;
};
std::vector<uint8_t> CraftArchive(const std::vector<Member>& members,
                                  const std::function<void(std::vector<uint8_t>& header, std::vector<uint8_t>& dir)>& tweak = {})
{
    auto put32 = [](std::vector<uint8_t>& v, uint32_t x) {
        for (int i = 0; i < 4; ++i)
            v.push_back(static_cast<uint8_t>(x >> (8 * i)));
    };
    size_t dirLength = 0;
    size_t dataLength = 0;
    for (const auto& m : members) {
        // A directory entry is a 2-byte name length, the name and three 32-bit values: 2 + 3 * 4 =
        // 14 bytes besides the name.
        dirLength += 14 + m.name.size();
        dataLength += m.data.size();
    }
    std::vector<uint8_t> header;
    put32(header, kGroupArchiveMagic);
    put32(header, 1);
    put32(header, static_cast<uint32_t>(members.size()));
    put32(header, static_cast<uint32_t>(dirLength));
    std::vector<uint8_t> dir;
    // Member starts count from the beginning of the archive, not of the data, hence the header and
    // directory sizes in the first one.
    uint32_t start = static_cast<uint32_t>(16 + dirLength);
    for (const auto& m : members) {
        dir.push_back(static_cast<uint8_t>(m.name.size()));
        dir.push_back(static_cast<uint8_t>(m.name.size() >> 8));
        dir.insert(dir.end(), m.name.begin(), m.name.end());
        put32(dir, start);
        put32(dir, static_cast<uint32_t>(m.data.size()));
        put32(dir, 1234);
        start += static_cast<uint32_t>(m.data.size());
    }
    // Runs while the directory is still plain, so a tweak can address fields by offset. Afterwards
    // the bytes are scrambled and a poke would no longer write the intended value.
    if (tweak)
        tweak(header, dir);
    std::vector<uint8_t> out = header;
    const size_t total = header.size() + dir.size() + dataLength;
    // The same routine scrambles and unscrambles, since applying it twice restores the bytes. It
    // also takes the size of the finished archive, which therefore has to be known before the data
    // is appended.
    UnscrambleGroupDirectory(dir.data(), dir.size(), total);
    out.insert(out.end(), dir.begin(), dir.end());
    for (const auto& m : members)
        out.insert(out.end(), m.data.begin(), m.data.end());
    return out;
}

// Overwrites four bytes in place, lowest byte first, as put32 writes them. The vector must already
// reach at + 3, since nothing is appended.
void Poke32(std::vector<uint8_t>& v, size_t at, uint32_t x)
{
    for (int i = 0; i < 4; ++i)
        v[at + i] = static_cast<uint8_t>(x >> (8 * i));
}

// Keeps the files to pack in src and the finished archive in dst, so the output does not mix with
// its own input unless a test asks for that.
class GroupArchiveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(src.Root().empty());
        ASSERT_FALSE(dst.Root().empty());
        src.Write("Data/Scenes/Intro.xml", "<Screen/>");
        src.Write("Data/Scenes/Sub/Deep.xml", "<Deep/>");
        // The explicit length keeps the zero byte and what follows: 6 + 1 + 5 + 1 = 13. Built from
        // the bare literal, the string would end after "binary".
        src.Write("Data/a.txt", std::string("binary\0bytes\xFF", 13));
        src.Write("Data/b.bin", "not listed");
        src.Write("Other/o.txt", "after the empty line");
    }

    // Builds from src with this list and returns the archive's bytes ("" when the builder failed).
    std::string Build(const std::string& list, bool* ok = nullptr)
    {
        // The list is written before indexing, and indexing comes before packing: MakeGroupArchive
        // receives just the output path, so the source folder has to come from the index state.
        src.Write("group.cfg", list);
        BuildFileIndex(src.Root());
        const std::string out = dst.Path("newgrp.grp");
        const bool built = MakeGroupArchive(out);
        if (ok)
            *ok = built;
        // An empty string cannot be mistaken for an archive without members, because that one
        // still has its 16-byte header.
        return built ? dst.Read("newgrp.grp") : std::string();
    }

    DataTree src;
    DataTree dst;
};

TEST_F(GroupArchiveTest, BuiltArchiveServesItsMembersByteForByte)
{
    // Covers loose formatting in one list: leading blanks, a tab before the option, a trailing
    // blank and an upper-case pattern. The empty line ends the list, so the Other pattern after it
    // is not used.
    const std::string archive = Build("  data\\scenes\\*.*\t r \nData\\*.TXT\n\nOther\\*.*\n");
    ASSERT_FALSE(archive.empty());
    EXPECT_EQ(archive.substr(0, 4), "FPRG");
    EXPECT_EQ(U32At(archive, 4), 1u);
    ASSERT_EQ(U32At(archive, 8), 3u);
    const uint32_t d = U32At(archive, 12);
    EXPECT_EQ(d, (14u + 10) + (14u + 21) + (14u + 24)); // DATA\A.TXT, DATA\SCENES\INTRO.XML, DATA\SCENES\SUB\DEEP.XML
    // Header 16, directory 24 + 35 + 38 = 97, data 13 + 9 + 7 = 29: 142 bytes, which leaves no
    // room for padding between the parts.
    EXPECT_EQ(archive.size(), 16u + d + 13 + 9 + 7);
    // Members follow the directory in name order.
    EXPECT_EQ(archive.substr(16 + d, 13), std::string("binary\0bytes\xFF", 13));

    // Only the archive goes into a fresh base folder.
    DataTree game;
    game.Write("main.grp", archive);
    BuildFileIndex(game.Root());
    EXPECT_EQ(gGroupArchiveCount, 1);
    EXPECT_EQ(ReadByName("Data\\a.txt"), std::string("binary\0bytes\xFF", 13));
    EXPECT_EQ(ReadByName("data/scenes/intro.xml"), "<Screen/>");
    EXPECT_EQ(ReadByName("DATA\\SCENES\\SUB\\DEEP.XML"), "<Deep/>");
    // Neither of these was packed: b.bin matches no pattern, and o.txt is named after the line
    // that ends the list.
    EXPECT_EQ(GroupFileFind("Data\\b.bin"), -1);
    EXPECT_EQ(GroupFileFind("Other\\o.txt"), -1);
    const int32_t n = GroupFileFind("Data\\a.txt");
    ASSERT_GE(n, 0);
    // Archives are numbered from 1. The time stamp checked next is that of the source file, not
    // the time the archive was made.
    EXPECT_EQ(gFileIndex[n].archive, 1);
    EXPECT_EQ(gFileIndex[n].timeStamp, TimeStampFromFileTime(plat::GetFileInfo(src.Path("Data/a.txt"))->ftLastWriteTime));

    // Reading a member line by line, seeking inside it, never strays into its neighbours.
    GroupFile* f = GroupFileOpen("DATA\\SCENES\\INTRO.XML");
    ASSERT_NE(f, nullptr);
    // INTRO.XML has 9 bytes and DEEP.XML follows it in the archive. The seek must stop at the
    // member's own end, and the read there must give nothing instead of the neighbour's first
    // byte.
    EXPECT_EQ(GroupFileSeek(f, 100, 0), 9);
    char c;
    EXPECT_EQ(GroupFileRead(f, &c, 1), 0u);
    std::string line;
    GroupFileSeek(f, 1, 0);
    // The member has no line end, so its last byte has to end the line. Otherwise "<Deep/>" would
    // be joined on.
    GroupFileReadLine(f, line);
    EXPECT_EQ(line, "Screen/>");
    GroupFileClose(f);
}

// What counts is the first letter of the word right after the pattern, and its case: "recursive"
// works like "r", while "R" or an "x" in front does not. Taking subfolders adds Sub\Deep.xml,
// giving 2 members instead of 1.
TEST_F(GroupArchiveTest, SubfoldersNeedALowerCaseR)
{
    struct Case {
        const char* list;
        bool deep;
    } cases[] = {
        {"Data\\Scenes\\*.* r\n", true},
        {"Data\\Scenes\\*.* recursive\n", true},
        {"Data\\Scenes\\*.* R\n", false},
        {"Data\\Scenes\\*.*\n", false},
        {"Data\\Scenes\\*.* x r\n", false},
    };
    for (const auto& c : cases) {
        const std::string archive = Build(c.list);
        ASSERT_FALSE(archive.empty()) << c.list;
        EXPECT_EQ(U32At(archive, 8), c.deep ? 2u : 1u) << c.list;
    }
}

TEST_F(GroupArchiveTest, EmptyListGivesAnEmptyArchive)
{
    // A pattern that matches nothing is no error: the result is a bare header with a member count
    // and directory length of 0, and indexing still counts it as an archive.
    const std::string archive = Build("Data\\*.none\n");
    ASSERT_EQ(archive.size(), 16u);
    EXPECT_EQ(U32At(archive, 8), 0u);
    EXPECT_EQ(U32At(archive, 12), 0u);
    DataTree game;
    game.Write("e.grp", archive);
    BuildFileIndex(game.Root());
    EXPECT_EQ(gGroupArchiveCount, 1);
    EXPECT_GE(GroupFileFind("e.grp"), 0); // the archive itself is a loose file too
}

TEST_F(GroupArchiveTest, AFileListedTwiceIsStoredTwice)
{
    // Both patterns match a.txt, and the builder does not merge the hits, so the member count is
    // 2.
    const std::string archive = Build("Data\\a.txt\nData\\*.txt\n");
    EXPECT_EQ(U32At(archive, 8), 2u);
}

TEST_F(GroupArchiveTest, MissingListFailsAndWritesNothing)
{
    // SetUp writes no group.cfg, so calling the builder directly, without Build, leaves it with no
    // list.
    BuildFileIndex(src.Root());
    EXPECT_FALSE(MakeGroupArchive(dst.Path("newgrp.grp")));
    EXPECT_FALSE(plat::FileExists(dst.Path("newgrp.grp")));
}

TEST_F(GroupArchiveTest, UnreadableSourceFailsAndLeavesNoPartialArchive)
{
    // A link whose target is gone is listed like a file but cannot be read.
    std::filesystem::create_symlink(src.Path("Data/gone.txt"), src.Path("Data/broken.txt"));
    plat::DebugOutputCapture capture;
    // Starts as true so that the false checked below must come from the builder.
    bool ok = true;
    Build("Data\\*.txt\n", &ok);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(plat::FileExists(dst.Path("newgrp.grp")));
    EXPECT_NE(capture.Text().find("Error: file DATA\\BROKEN.TXT can not be opened"), std::string::npos)
        << capture.Text();
}

TEST_F(GroupArchiveTest, AFailedBuildKeepsTheArchiveAnEarlierBuildLeft)
{
    // The second build goes to the same output path and fails partway through its sources. The
    // bytes kept from the first build show that the old archive is not touched until a new one is
    // complete.
    const std::string earlier = Build("Data\\a.txt\n");
    ASSERT_FALSE(earlier.empty());
    std::filesystem::create_symlink(src.Path("Data/gone.txt"), src.Path("Data/broken.txt"));
    plat::DebugOutputCapture capture;
    bool ok = true;
    Build("Data\\*.txt\n", &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(dst.Read("newgrp.grp"), earlier);
    // Nothing but the archive is left in its folder.
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dst.Path("")))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"newgrp.grp"});
}

// The crafted names mix case and separators, and the index must bring them to one form, the same
// as for loose files. Thus "sub/deeper\mixed.txt" answers to "SUB\Deeper/Mixed.txt".
TEST(GroupDirectoryTest, MembersNamedWithEitherSeparatorAreFoundLikeLooseFiles)
{
    DataTree game;
    game.Write("pack.grp", CraftArchive({{"gfx/slash.txt", "forward"}, {"Gfx\\Back.txt", "backward"},
                                         {"sub/deeper\\mixed.txt", "mixed"}}));
    game.Write("loose/file.txt", "loose");
    BuildFileIndex(game.Root());
    struct Case {
        const char* name;
        const char* bytes;
    } const cases[] = {
        {"gfx\\slash.txt", "forward"},  {"GFX/SLASH.TXT", "forward"},   {"gfx/back.txt", "backward"},
        {"gfx\\back.txt", "backward"},  {"SUB\\Deeper/Mixed.txt", "mixed"}, {"sub\\deeper\\mixed.txt", "mixed"},
        {"loose\\file.txt", "loose"},   {"Loose/File.txt", "loose"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadByName(c.name), c.bytes) << c.name;
}

TEST_F(GroupArchiveTest, PatternsReachingOutsideTheDataFolderAreRefused)
{
    // Covers parent steps at the start and further in, a leading separator of either kind and a
    // drive letter. "Data\..\..\" goes one folder down and two up, so it ends outside. The last
    // list shows that one bad line fails the build although the line before it is fine.
    for (const char* list : {"..\\*.* r\n", "Data\\..\\..\\*.*\n", "Data/../../x.txt\n", "\\etc\\*.*\n",
                             "/etc/passwd\n", "C:\\Windows\\*.*\n", "Data\\*.txt\n..\n"}) {
        plat::DebugOutputCapture capture;
        bool ok = true;
        Build(list, &ok);
        EXPECT_FALSE(ok) << list;
        EXPECT_FALSE(plat::FileExists(dst.Path("newgrp.grp"))) << list;
        EXPECT_NE(capture.Text().find("leaves the data folder"), std::string::npos) << list << capture.Text();
    }
    // A pattern holding control characters names no file; walking its folders went on for ever.
    {
        plat::DebugOutputCapture capture;
        bool ok = true;
        // The length 15 is needed to carry the two zero bytes into the list; without it the text
        // would stop after "Data\".
        Build(std::string("Data\\\0\0*\\*.* r\n", 15), &ok);
        EXPECT_FALSE(ok);
        EXPECT_NE(capture.Text().find("control characters"), std::string::npos) << capture.Text();
    }
    // Names that merely hold dots are the data folder's own.
    bool ok = false;
    src.Write("Data/..hidden.txt", "dots");
    const std::string archive = Build("Data\\..hidden.txt\nData\\a.txt\n", &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(U32At(archive, 8), 2u);
}

TEST_F(GroupArchiveTest, AnArchiveBuiltInsideTheDataFolderDoesNotPackItself)
{
    src.Write("group.cfg", "*.* r\n");
    BuildFileIndex(src.Root());
    const std::string out = src.Path("newgrp.grp");
    ASSERT_TRUE(MakeGroupArchive(out));
    const std::string first = src.Read("newgrp.grp");
    // Indexing again makes the first archive a known file of the data folder, and "*.* r" matches
    // it. The .part file is put on disk just before the second build, so both possible ways of
    // packing its own output are present.
    BuildFileIndex(src.Root());
    src.Write("newgrp.grp.part", "left over");
    ASSERT_TRUE(MakeGroupArchive(out));
    // The same members as before: neither the earlier archive nor the partial file went in.
    EXPECT_EQ(src.Read("newgrp.grp").size(), first.size());
    EXPECT_EQ(U32At(src.Read("newgrp.grp"), 8), U32At(first, 8));
}

TEST_F(GroupArchiveTest, TheNewerOfALooseFileAndAMemberWins)
{
    // Must come before Build, because the member takes its stamp from the source file. The loose
    // copy is then set once below and once above 1500000000, and the index is rebuilt after each
    // change so that the new time is seen.
    src.SetTime("Data/a.txt", 1500000000);
    const std::string archive = Build("Data\\a.txt\n");
    DataTree game;
    game.Write("pack.grp", archive);
    game.Write("Data/A.TXT", "loose copy");
    game.SetTime("Data/A.TXT", 1400000000);
    BuildFileIndex(game.Root());
    EXPECT_EQ(ReadByName("data\\a.txt"), std::string("binary\0bytes\xFF", 13));
    game.SetTime("Data/A.TXT", 1600000000);
    BuildFileIndex(game.Root());
    EXPECT_EQ(ReadByName("data\\a.txt"), "loose copy");
}

TEST(GroupDirectoryTest, ScramblingTwiceRestoresTheBytes)
{
    std::vector<uint8_t> bytes(300);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 7);
    const auto plain = bytes;
    UnscrambleGroupDirectory(bytes.data(), bytes.size(), 123456);
    // Without this check a routine that did nothing would pass. The last argument has to be the
    // same in both calls for the bytes to come back.
    EXPECT_NE(bytes, plain);
    UnscrambleGroupDirectory(bytes.data(), bytes.size(), 123456);
    EXPECT_EQ(bytes, plain);
}

TEST(GroupDirectoryTest, DamagedArchivesAreRefusedWholeWithoutACrash)
{
    // Offsets in the cases follow from A.TXT having 5 letters: its start field is at 2 + 5 and its
    // size field at 2 + 5 + 4. The intact archive has 69 bytes, so a start of 58 with a size of
    // 1000 runs past the end.
    const std::vector<Member> members = {{"A.TXT", "alpha"}, {"DIR\\B.TXT", "bravo!"}};
    const auto good = CraftArchive(members);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool ok;
    } cases[] = {
        {"good", good, true},
        {"empty file", {}, false},
        {"cut inside the header", std::vector<uint8_t>(good.begin(), good.begin() + 10), false},
        {"cut inside the directory", std::vector<uint8_t>(good.begin(), good.begin() + 30), false},
        {"cut inside the data", std::vector<uint8_t>(good.begin(), good.end() - 1), false},
        {"bad magic", CraftArchive(members, [](auto& h, auto&) { h[0] = 'X'; }), false},
        {"huge member count", CraftArchive(members, [](auto& h, auto&) { Poke32(h, 8, 0xFFFFFFFFu); }), false},
        {"huge directory length", CraftArchive(members, [](auto& h, auto&) { Poke32(h, 12, 0xFFFFFFF0u); }), false},
        {"one member more than stored", CraftArchive(members, [](auto& h, auto&) { Poke32(h, 8, 3); }), false},
        {"name past the directory", CraftArchive(members, [](auto&, auto& d) { d[0] = 0xFF; d[1] = 0x7F; }), false},
        {"member past the end", CraftArchive(members, [](auto&, auto& d) { Poke32(d, 2 + 5 + 4, 1000); }), false},
        {"start past the end", CraftArchive(members, [](auto&, auto& d) { Poke32(d, 2 + 5, 0xFFFFFFF0u); }), false},
        {"start plus size wraps", CraftArchive(members, [](auto&, auto& d) {
             // 0x10 + 0xFFFFFFF8 is 0x100000008, which is 8 in 32 bits. A check on the wrapped sum
             // would accept it, so the sum must not be trusted in that width.
             Poke32(d, 2 + 5, 0x10);
             Poke32(d, 2 + 5 + 4, 0xFFFFFFF8u);
         }), false},
        {"no members", CraftArchive({}), true},
        // Names are looked up as terminated texts.
        {"zero byte in a name", CraftArchive(members, [](auto&, auto& d) { d[2 + 2] = 0; }), false},
        {"control byte in a name", CraftArchive(members, [](auto&, auto& d) { d[2 + 2] = 1; }), true},
    };
    for (const auto& c : cases) {
        // The record already present shows that decoding appends on success and takes back its own
        // additions on failure, even when the first entries were readable.
        std::vector<FileScanRecord> list(1); // what is there stays
        std::string error;
        const bool ok = DecodeGroupDirectory(c.bytes.data(), c.bytes.size(), c.bytes.size(), 3, list, error);
        EXPECT_EQ(ok, c.ok) << c.what << ": " << error;
        if (ok) {
            // The archive without members is exactly 16 bytes long and adds nothing; the other
            // accepted ones add two records.
            EXPECT_EQ(list.size(), 1 + (c.bytes.size() > 16 ? members.size() : 0)) << c.what;
        } else {
            EXPECT_EQ(list.size(), 1u) << c.what;
            EXPECT_FALSE(error.empty()) << c.what;
        }
    }
}

TEST(GroupDirectoryTest, ABadArchiveIsDroppedButKeepsItsNumber)
{
    DataTree game;
    // BAD.TXT has 7 letters, so this offset is its size field; 99 bytes reach beyond the end of
    // the file.
    game.Write("a_bad.grp", CraftArchive({{"BAD.TXT", "bad"}}, [](auto&, auto& d) { Poke32(d, 2 + 7 + 4, 99); }));
    game.Write("b_good.grp", CraftArchive({{"GOOD.TXT", "good"}, {"X\\Y.BIN", "xy"}}));
    game.Write("c_magic.grp", "FPRX............");
    game.Write("d_good.grp", CraftArchive({{"LAST.TXT", "last"}}));
    plat::DebugOutputCapture capture;
    BuildFileIndex(game.Root());
    // Refused archives are counted too. The numbers follow the file names, a_bad 1 to d_good 4, so
    // the good ones keep 2 and 4. Closing the gaps would make a number point to the wrong archive.
    EXPECT_EQ(gGroupArchiveCount, 4);
    EXPECT_EQ(GroupFileFind("BAD.TXT"), -1);
    EXPECT_EQ(ReadByName("good.txt"), "good");
    EXPECT_EQ(ReadByName("x/y.bin"), "xy");
    EXPECT_EQ(gFileIndex[GroupFileFind("GOOD.TXT")].archive, 2);
    EXPECT_EQ(ReadByName("last.txt"), "last");
    EXPECT_EQ(gFileIndex[GroupFileFind("LAST.TXT")].archive, 4);
    EXPECT_NE(capture.Text().find("a_bad.grp refused"), std::string::npos) << capture.Text();
}

} // namespace
