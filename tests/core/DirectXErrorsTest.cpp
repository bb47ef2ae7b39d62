/*
 * Pins down how DirectX error codes turn into the names shown in logs. Listed codes must come back
 * as names and other codes as bare hex digits, and the table is then walked row by row to show
 * that it and the lookup agree. The totals match the table exactly as it stands, so adding or
 * dropping a row means changing them too.
 */
#include "core/DirectXErrors.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

TEST(GetDirectXErrorName, NamesTheCodesOfEachInterface)
{
    struct Case {
        uint32_t code;
        const char* name;
    };
    // DDERR and D3DERR codes share the upper half 0x8876, and 0x887602BB and 0x887602BC are
    // neighbours with different prefixes, so the prefix cannot be worked out from the upper half.
    const Case cases[] = {
        {0x887601C2u, "DDERR_SURFACELOST"},
        {0x8876021Cu, "DDERR_WASSTILLDRAWING"},
        {0x8876017Cu, "DDERR_OUTOFVIDEOMEMORY"},
        {0x88760005u, "DDERR_ALREADYINITIALIZED"},
        {0x887602BBu, "DDERR_DEVICEDOESNTOWNSURFACE"},
        {0x887602BCu, "D3DERR_BADMAJORVERSION"},
        {0x88760800u, "D3DERR_INVALIDVERTEXFORMAT"},
        {0x88760836u, "D3DERR_NOTINBEGINSTATEBLOCK"},
        {0x8878000Au, "DSERR_ALLOCATED"},
        {0x88780096u, "DSERR_BUFFERLOST"},
        // Shared COM codes carry the names the logs have always shown.
        {0x80004005u, "DSERR_GENERIC"},
        {0x80004002u, "DSERR_NOINTERFACE"},
        {0x80004001u, "DDERR_UNSUPPORTED"},
        {0x80040110u, "DSERR_NOAGGREGATION"},
        {0x800401F0u, "DDERR_NOTINITIALIZED"},
        {0x8007000Eu, "E_OUTOFMEMORY"},
        {0x80070057u, "DDERR_INVALIDPARAMS"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetDirectXErrorName(c.code), c.name) << std::hex << c.code;
}

TEST(GetDirectXErrorName, GivesLowerCaseHexForAnyOtherCode)
{
    // No 0x prefix and no padding: zero gives one digit, not eight.
    EXPECT_EQ(GetDirectXErrorName(0), "0");
    EXPECT_EQ(GetDirectXErrorName(0x80004003u), "80004003");   // E_POINTER: not in the list
    EXPECT_EQ(GetDirectXErrorName(0x88760001u), "88760001");
    EXPECT_EQ(GetDirectXErrorName(0x88760242u), "88760242");   // a DirectDraw code the list leaves out
    EXPECT_EQ(GetDirectXErrorName(0x887800B4u), "887800b4");   // and a DirectSound one
    EXPECT_EQ(GetDirectXErrorName(0xFFFFFFFFu), "ffffffff");
}

TEST(GetDirectXErrorName, TheTableHoldsEachOfItsNamesOnceForItsOwnCode)
{
    size_t count = 0;
    const DirectXErrorName* table = GetDirectXErrorNames(count);
    ASSERT_EQ(count, 193u);
    std::set<std::string> names;
    size_t directDraw = 0, direct3D = 0, directSound = 0;
    for (size_t i = 0; i < count; ++i) {
        // Strictly rising codes also rule out two rows for the same code.
        if (i > 0) {
            EXPECT_LT(table[i - 1].m_code, table[i].m_code);
        }
        EXPECT_TRUE(names.insert(table[i].m_name).second) << table[i].m_name;
        const std::string name = table[i].m_name;
        directDraw += name.rfind("DDERR_", 0) == 0;
        direct3D += name.rfind("D3DERR_", 0) == 0;
        directSound += name.rfind("DSERR_", 0) == 0;
        EXPECT_EQ(GetDirectXErrorName(table[i].m_code), name);
    }
    // 109 + 70 + 13 is 192, one short of the 193 rows: E_OUTOFMEMORY has none of the three
    // prefixes.
    EXPECT_EQ(directDraw, 109u);
    EXPECT_EQ(direct3D, 70u);
    EXPECT_EQ(directSound, 13u);
}

} // namespace
