/*
 * Checks FilterRegressionArraySeries, which rewrites a series of doubles in place given a step and
 * an M. Tiny hand-traced series pin down the averaged inside values. Other cases show which inputs
 * come back unchanged, that the first and last M entries never move, and that the step changes
 * results only by rounding.
 */
#include "RegressionFilter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace varnelle {
namespace {

using Series = std::vector<double>;

TEST(FilterRegressionArraySeries, SmoothsTheInsideWithHalfTangentHermiteCurves) {
  // Phase 1 runs through 0, 6, 0: its first segment at index 2 is 3 + (12 - 0) / 16.
  Series data{0, 0, 0, 6, 0, 0};
  FilterRegressionArraySeries(data, 0.1, 2);
  // Inside values are the mean of two phases. At index 2 one phase gives 0 and phase 1 gives 3.75,
  // so 1.875. At index 3 they give 0 and 6, so 3.
  const Series expected{0, 0, (0 + 3.75) / 2, (0 + 6) / 2.0, 0, 0};
  for (std::size_t i = 0; i < data.size(); ++i) EXPECT_NEAR(data[i], expected[i], 1e-12) << i;
}

TEST(FilterRegressionArraySeries, KeepsWhatItMustKeep) {
  const struct {
    const char* name;
    Series data;
    int M;
  } cases[] = {
      {"constant, M 2", Series(9, 31.5), 2},
      {"M 0", {1, 5, 2, 8, 3, 9, 4}, 0},
      {"M 1", {1, 5, 2, 8, 3, 9, 4}, 1},
      {"too short for two knots", {1, 5, 2}, 2},
  };
  for (const auto& c : cases) {
    Series data = c.data;
    FilterRegressionArraySeries(data, 0.1, c.M);
    for (std::size_t i = 0; i < data.size(); ++i)
      EXPECT_NEAR(data[i], c.data[i], 1e-12) << c.name << " " << i;
  }
}

TEST(FilterRegressionArraySeries, NeverMovesTheEdgesAndStepOnlyScales) {
  const Series smile{38, 35, 33, 30.5, 29, 28.2, 28, 28.6, 30, 32.5, 35};
  for (int M : {2, 3}) {
    Series a = smile, b = smile;
    FilterRegressionArraySeries(a, 0.1, M);
    FilterRegressionArraySeries(b, 1.0, M);
    // Edges are compared exactly, not within a tolerance: the first M and last M entries stay
    // untouched.
    for (int i = 0; i < M; ++i) {
      EXPECT_EQ(a[i], smile[i]) << M;
      EXPECT_EQ(a[smile.size() - 1 - i], smile[smile.size() - 1 - i]) << M;
    }
    for (std::size_t i = 0; i < smile.size(); ++i) {
      // Results with step 0.1 and 1.0 may differ only by rounding, within 1e-9.
      EXPECT_NEAR(a[i], b[i], 1e-9) << M << " " << i;
      EXPECT_TRUE(std::isfinite(a[i]));
    }
  }
  Series zeroStep = smile;
  FilterRegressionArraySeries(zeroStep, 0, 2);
  Series unitStep = smile;
  FilterRegressionArraySeries(unitStep, 1, 2);
  // Exact equality: a zero step must give bit for bit what step 1 gives.
  EXPECT_EQ(zeroStep, unitStep);
}

TEST(FilterRegressionArraySeries, SingleSegmentUsesTheChord) {
  Series data{0, 0, 4, 8, 8};  // n div 2 = 2: each phase has one segment
  FilterRegressionArraySeries(data, 0.1, 2);
  // Phase 0 knot 4 at index 2; phase 1 chord midpoint of 0 and 8 at index 2.
  EXPECT_NEAR(data[2], (4 + 4) / 2.0, 1e-12);
}

}  // namespace
}  // namespace varnelle
