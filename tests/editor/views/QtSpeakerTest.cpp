/*
 * Checks that speech rates map to their base-two logarithm, clamped to ±1.
 */
#include "QtSpeaker.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(QtSpeakerTest, TheWritersRateMapsOntoTheEnginesScale)
{
    // 4.0 has logarithm 2, held at 1.0; zero and negatives give 0.0.
    const std::pair<double, double> rates[] = {
        {1.0, 0.0}, {2.0, 1.0}, {0.5, -1.0}, {std::sqrt(2.0), 0.5}, {4.0, 1.0}, {0.1, -1.0}, {0.0, 0.0}, {-1.0, 0.0},
    };
    for (const auto& [rate, engine] : rates)
        EXPECT_DOUBLE_EQ(QtSpeaker::engineRate(rate), engine) << rate;
    // NaN is false in ordered comparisons, so range checks alone can miss it.
    EXPECT_EQ(QtSpeaker::engineRate(std::nan("")), 0.0);
}

}  // namespace
