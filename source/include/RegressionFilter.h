#pragma once

#include <vector>

namespace varnelle {

// Smooths a series by averaging M piecewise cubic curves, the p-th through every M-th point
// from p. The first M and the last M points keep their values; M of 0 or 1 changes nothing.
// Step scales every distance alike (a step of 0 or below is taken as 1).
void FilterRegressionArraySeries(std::vector<double>& Data, double Step, int M);

}  // namespace varnelle
