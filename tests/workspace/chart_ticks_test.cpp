#include "ChartTicks.h"

#include <gtest/gtest.h>

namespace varnelle {
namespace {

std::vector<std::string> Labels(const std::vector<TAxisTick>& ticks) {
  std::vector<std::string> labels;
  for (const TAxisTick& tick : ticks) labels.push_back(tick.Label);
  return labels;
}

struct StepCase {
  double span;
  int maxTicks;
  double step;
};

TEST(RoundTickStep, IsOneTwoOrFiveTimesAPowerOfTen) {
  for (const StepCase& c : {StepCase{100, 10, 10},
                            {101, 10, 20},
                            {7, 10, 1},
                            {0.03, 6, 0.005},
                            {76000, 8, 10000},
                            {20300, 6, 5000},
                            {0.0059, 5, 0.002},
                            {3, 1, 5},
                            {0, 5, 1},
                            {-4, 5, 1}}) {
    EXPECT_DOUBLE_EQ(RoundTickStep(c.span, c.maxTicks), c.step) << c.span << " / " << c.maxTicks;
  }
}

struct ValueCase {
  double low;
  double high;
  int maxTicks;
  double axisLow;
  double axisHigh;
  std::vector<std::string> labels;
};

TEST(ValueAxisTicks, WholeStepsInTheProgramsNumberForm) {
  const std::vector<ValueCase> cases = {
      // A P/L profile: the range opens to whole steps of 10 000, thousands grouped.
      {-52800,
       24200,
       8,
       -60000,
       30000,
       {"-60 000", "-50 000", "-40 000", "-30 000", "-20 000", "-10 000", "0", "10 000", "20 000",
        "30 000"}},
      {-19850.8, 449.4, 6, -20000, 5000, {"-20 000", "-15 000", "-10 000", "-5 000", "0", "5 000"}},
      // Gamma is small: the decimals the step needs, with the decimal comma.
      {0.0012, 0.0071, 5, 0, 0.008, {"0,000", "0,002", "0,004", "0,006", "0,008"}},
      // A flat curve still gets an axis around its value; a curve of zeros around zero.
      {5, 5, 4, 4.5, 5.5, {"4,5", "5,0", "5,5"}},
      {0, 0, 4, -1, 1, {"-1,0", "-0,5", "0,0", "0,5", "1,0"}},
  };
  for (const ValueCase& c : cases) {
    const TValueAxis axis = ValueAxisTicks(c.low, c.high, c.maxTicks);
    EXPECT_DOUBLE_EQ(axis.Low, c.axisLow) << c.low << ".." << c.high;
    EXPECT_DOUBLE_EQ(axis.High, c.axisHigh) << c.low << ".." << c.high;
    EXPECT_EQ(Labels(axis.Ticks), c.labels) << c.low << ".." << c.high;
  }
}

struct PriceCase {
  double first;
  double last;
  double strikeStep;
  int maxLabels;
  std::vector<std::string> labels;
};

TEST(PriceAxisTicks, StrikesWhereTheyFitElseRoundMultiplesOfTheStrikeStep) {
  const std::vector<PriceCase> cases = {
      // Every strike fits.
      {95000, 105000, 2500, 16, {"95 000", "97 500", "100 000", "102 500", "105 000"}},
      // 24 strikes do not fit in 16 labels: every second strike, a round 5 000.
      {70000,
       130000,
       2500,
       16,
       {"70 000", "75 000", "80 000", "85 000", "90 000", "95 000", "100 000", "105 000", "110 000",
        "115 000", "120 000", "125 000", "130 000"}},
      // 500 would be round but falls between strikes 200 apart: 1 000 is both.
      {10000, 12000, 200, 4, {"10 000", "11 000", "12 000"}},
      // Oil: strikes half a dollar apart.
      {60, 68, 0.5, 4, {"60", "62", "64", "66", "68"}},
      {61.5, 63, 0.5, 4, {"61,5", "62,0", "62,5", "63,0"}},
      // An axis that does not start on a strike is labelled at the strikes inside it.
      {99875, 100125, 2500, 5, {"100 000"}},
      // Without a strike step: plain round steps.
      {1, 9, 0, 4, {"2", "4", "6", "8"}},
  };
  for (const PriceCase& c : cases)
    EXPECT_EQ(Labels(PriceAxisTicks(c.first, c.last, c.strikeStep, c.maxLabels)), c.labels)
        << c.first << ".." << c.last << " step " << c.strikeStep;
  // Labels carry the prices they stand at.
  const std::vector<TAxisTick> ticks = PriceAxisTicks(95000, 105000, 2500, 16);
  EXPECT_DOUBLE_EQ(ticks[1].Value, 97500);
}

}  // namespace
}  // namespace varnelle
