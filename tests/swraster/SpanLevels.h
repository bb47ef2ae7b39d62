#pragma once
// What the span routine tests share: every comparison runs at both levels, with the vector stretches of
// the span routines (where the processor offers them) and with their portable twins, on random input.
#include "RasterTestSupport.h"

#include "swraster/SpanVectors.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

namespace rastertest {

// Every pixel of `actual` is `expected`'s; the first that is not, where and how (`source` names what
// `expected` was drawn from).
inline ::testing::AssertionResult SamePixels(const Canvas& actual, const Canvas& expected,
                                             const char* source = "the model")
{
    for (int y = 0; y < actual.height; ++y)
        for (int x = 0; x < actual.width; ++x)
            if (actual.Get(x, y) != expected.Get(x, y)) {
                std::ostringstream what;
                what << "pixel " << x << "," << y << ": " << std::hex << actual.Get(x, y) << " where " << source
                     << " gives " << expected.Get(x, y);
                return ::testing::AssertionFailure() << what.str();
            }
    return ::testing::AssertionSuccess();
}

class SpanLevels : public ::testing::TestWithParam<bool> {
protected:
    explicit SpanLevels(uint32_t seed) : rng(seed) {}
    static void SetUpTestSuite() { Vyrn::InitRasterizerTable(); }
    void SetUp() override
    {
        m_before = Vyrn::SpanVectorsInUse();
        EXPECT_EQ(Vyrn::UseSpanVectors(GetParam()), GetParam() && Vyrn::SpanVectorsOffered());
    }
    void TearDown() override { Vyrn::UseSpanVectors(m_before); }

    uint32_t Random(uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(rng); }
    double Uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); }

    std::mt19937 rng;

private:
    bool m_before = false;
};

} // namespace rastertest
