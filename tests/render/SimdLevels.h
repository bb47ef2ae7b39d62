#pragma once
// Runs a test once for every vector level this processor offers (the portable loops included), so
// that each twin of a vectorised loop is held to the same models.
#include <gtest/gtest.h>

#include <string>

#include "render/MemoryImageSimd.h"

class SimdLevelTest : public ::testing::TestWithParam<Vyrn::Simd::Level> {
protected:
    void SetUp() override
    {
        m_before = Vyrn::Simd::Current();
        ASSERT_EQ(Vyrn::Simd::Select(GetParam()), GetParam());
    }
    void TearDown() override { Vyrn::Simd::Select(m_before); }

private:
    Vyrn::Simd::Level m_before = Vyrn::Simd::Level::Portable;
};

inline std::string SimdLevelName(const ::testing::TestParamInfo<Vyrn::Simd::Level>& info)
{
    return Vyrn::Simd::Name(info.param);
}

#define VYRN_FOR_EVERY_SIMD_LEVEL(Suite)                                                                         \
    INSTANTIATE_TEST_SUITE_P(Levels, Suite, ::testing::ValuesIn(Vyrn::Simd::Available()), SimdLevelName)
