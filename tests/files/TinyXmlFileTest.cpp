// TinyXML documents read through the file layer: documents cut short anywhere are refused without the
// parser reading past their end, and blanks are condensed or kept as the caller asks.
#include "files/TinyXmlFile.h"

#include "files/DataTree.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <new>
#include <string>

// While gGuardAllocations is set, every allocation of this test program ends exactly where an
// unreadable page begins, so that a read behind the end of a buffer crashes at once, also inside
// libraries the sanitizers do not see (TinyXML is one).
namespace {

bool gGuardAllocations = false;

struct GuardedBlock {
    void* mapping = nullptr;
    size_t mappingSize = 0;
    void* block = nullptr;
};
GuardedBlock gGuarded[4096];

void* GuardedAllocate(size_t size)
{
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t pages = (size + page - 1) / page + 1;
    for (GuardedBlock& slot : gGuarded) {
        if (slot.mapping)
            continue;
        void* mapping = mmap(nullptr, pages * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapping == MAP_FAILED)
            throw std::bad_alloc();
        char* guard = static_cast<char*>(mapping) + (pages - 1) * page;
        mprotect(guard, page, PROT_NONE);
        slot = {mapping, pages * page, guard - size};
        return slot.block;
    }
    throw std::bad_alloc();
}

} // namespace

// Every form of the global allocation functions is replaced, so that each block goes back the way
// it came (the sanitizer build checks that too).
void* operator new(size_t size)
{
    if (gGuardAllocations)
        return GuardedAllocate(size);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void* operator new[](size_t size) { return operator new(size); }

void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    try {
        return operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void* operator new[](size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }

void operator delete(void* p) noexcept
{
    if (!p)
        return;
    for (GuardedBlock& slot : gGuarded) {
        if (slot.mapping && slot.block == p) {
            munmap(slot.mapping, slot.mappingSize);
            slot = {};
            return;
        }
    }
    std::free(p);
}

void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, size_t) noexcept { operator delete(p); }
void operator delete[](void* p, size_t) noexcept { operator delete(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { operator delete(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { operator delete(p); }

namespace {

// Sets gGuardAllocations for its lifetime.
struct GuardAllocations {
    GuardAllocations() { gGuardAllocations = true; }
    ~GuardAllocations() { gGuardAllocations = false; }
};

TEST(TinyXmlFile, DocumentsCutShortInsideAUtf8SequenceAreRefusedWithoutReadingPastTheirEnd)
{
    const std::string head = "<doc><first name=\"a long enough value\"/>";
    const std::string endings[] = {
        "<l n=\"\xE9",   // inside an attribute, on a three-byte lead
        "<l n=\"\xF0",   // a four-byte lead
        "<l n='\xC3",    // a two-byte lead in single quotes
        "<l\xE9",        // inside a name
        "<\xF0",         // where a name starts
        "<l>\xE9",       // inside a text
        "<l n=\"\xE9\xA9", // a sequence cut after its second byte
    };
    for (const std::string& ending : endings) {
        for (const std::string& text : {ending, head + ending}) {
            TiXmlDocument doc;
            std::string error;
            bool parsed = true;
            {
                GuardAllocations guard;
                parsed = ParseTinyXml(doc, text, "cut.xml", &error);
            }
            EXPECT_FALSE(parsed) << text;
            EXPECT_NE(error.find("cut.xml is not well-formed XML"), std::string::npos) << error;
            EXPECT_EQ(doc.RootElement(), nullptr);
        }
    }

    // The same through a data file.
    DataTree tree;
    tree.Write("cut.xml", head + "<l n=\"\xE9");
    BuildFileIndex(tree.Root());
    TiXmlDocument doc;
    std::string error;
    EXPECT_FALSE(LoadTinyXmlFile(doc, "cut.xml", &error));
    EXPECT_NE(error.find("not well-formed"), std::string::npos) << error;
}

TEST(TinyXmlFile, BlanksAreCondensedUnlessTheCallerKeepsThem)
{
    const std::string text = "<a><b>  Score:  10 </b><c v=\" x  y \"/></a>";
    struct Case {
        bool keep;
        const char* b;
    } const cases[] = {
        {false, "Score: 10"},
        {true, "  Score:  10 "},
        {false, "Score: 10"}, // keeping was for that one parse only
    };
    for (const Case& c : cases) {
        TiXmlDocument doc;
        ASSERT_TRUE(ParseTinyXml(doc, text, "blanks.xml", nullptr, c.keep));
        const TiXmlElement* b = doc.RootElement()->FirstChildElement("b");
        ASSERT_NE(b, nullptr);
        EXPECT_STREQ(b->GetText(), c.b) << c.keep;
    }
}

TEST(TinyXmlFile, LineEndsBecomeLineFeedsAndANulByteEndsTheText)
{
    TiXmlDocument doc;
    ASSERT_TRUE(ParseTinyXml(doc, std::string("<a>1\r\n2\r3</a>\0<garbage", 21), "ends.xml", nullptr, true));
    EXPECT_STREQ(doc.RootElement()->GetText(), "1\n2\n3");
}

} // namespace
