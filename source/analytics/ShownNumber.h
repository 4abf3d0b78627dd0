#pragma once

namespace varnelle {

// The number a cell gives back once a value has been written into it and read again, worked
// out without the text: ShownFixed(x, d, p) == StringToFloat(FormatFixed(x, d, p)) (and of
// FormatGrouped, which only adds blanks), ShownGeneral(x) == StringToFloat(FormatGeneral(x)).
// The analytics pass values through cells, so the model sees them rounded this way; doing
// it in numbers keeps text out of the loops over price points. A value that is not finite
// gives 0.
double ShownFixed(double value, int digits, int precision = 15);
double ShownGeneral(double value);

}  // namespace varnelle
