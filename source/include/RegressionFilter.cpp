#include "RegressionFilter.h"

#include <cmath>
#include <limits>

namespace varnelle {

namespace {

// End slopes of segment j (per knot interval) of knots y[0..K-1].
void Slopes(const std::vector<double>& y, int j, double& d0, double& d1) {
  const int K = static_cast<int>(y.size());
  if (K == 2) {  // one segment: no neighbours to lean on, the chord's slope at both ends
    d0 = d1 = y[1] - y[0];
  } else if (j == 0) {
    d0 = (4 * y[1] - y[2] - 3 * y[0]) / 2;
    d1 = (y[2] - y[0]) / 2;
  } else if (j < K - 2) {
    d0 = (y[j + 1] - y[j - 1]) / 2;
    d1 = (y[j + 2] - y[j]) / 2;
  } else {
    d0 = (y[j + 1] - y[j - 1]) / 2;
    d1 = (3 * y[j + 1] + y[j - 1] - 4 * y[j]) / 2;
  }
}

// The phase's curve at every index it reaches; NaN elsewhere.
std::vector<double> PhaseCurve(const std::vector<double>& data, int p, int M, double step) {
  const int n = static_cast<int>(data.size());
  std::vector<double> curve(n, std::numeric_limits<double>::quiet_NaN());
  std::vector<double> y;
  for (int j = 0; j < n / M; ++j) y.push_back(data[p + j * M]);
  const double L = M * step;
  for (int j = 0; j + 1 < static_cast<int>(y.size()); ++j) {
    double d0 = 0, d1 = 0;
    Slopes(y, j, d0, d1);
    for (int q = j * M; q <= (j + 1) * M; ++q) {
      const double g = (q - j * M) * step;
      const double h = ((j + 1) * M - q) * step;
      curve[p + q] = (h * h * (2 * g + L) * y[j] + g * g * (2 * h + L) * y[j + 1] +
                      (h * h * g * d0 - g * g * h * d1) / 2) /
                     (L * L * L);
    }
  }
  return curve;
}

}  // namespace

void FilterRegressionArraySeries(std::vector<double>& Data, double Step, int M) {
  const int n = static_cast<int>(Data.size());
  if (M <= 1 || n / M < 2) return;
  if (!(Step > 0) || !std::isfinite(Step)) Step = 1;
  std::vector<std::vector<double>> curves;
  for (int p = 0; p < M; ++p) curves.push_back(PhaseCurve(Data, p, M, Step));
  for (int q = M; q < n - M; ++q) {
    // Only the phases whose curve reaches q take part (with M above 2 some stop short).
    double sum = 0;
    int count = 0;
    for (const auto& curve : curves)
      if (!std::isnan(curve[q])) sum += curve[q], ++count;
    if (count > 0) Data[q] = sum / count;
  }
}

}  // namespace varnelle
