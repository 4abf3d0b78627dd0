#pragma once

#include <compare>
#include <cstdint>

namespace varnelle {

// Money and market inputs with four decimals, held exactly as a count of 1/10000. A value
// taken from a double and a product or quotient of two are rounded to four decimals, a
// half going to the even neighbour. Results beyond the range throw std::overflow_error.
class Currency {
 public:
  static constexpr std::int64_t kScale = 10'000;

  constexpr Currency() = default;
  static constexpr Currency FromRaw(std::int64_t tenThousandths) {
    Currency c;
    c.raw_ = tenThousandths;
    return c;
  }
  static Currency FromDouble(double value);
  static constexpr Currency FromInt(std::int64_t value) { return FromRaw(value * kScale); }

  constexpr std::int64_t Raw() const { return raw_; }
  double ToDouble() const { return static_cast<double>(raw_) / kScale; }

  Currency operator+(Currency other) const;
  Currency operator-(Currency other) const;
  Currency operator-() const;
  Currency operator*(Currency other) const;
  Currency operator/(Currency other) const;  // std::domain_error on a zero divisor
  Currency& operator+=(Currency other) { return *this = *this + other; }
  Currency& operator-=(Currency other) { return *this = *this - other; }

  constexpr auto operator<=>(const Currency&) const = default;

 private:
  std::int64_t raw_ = 0;
};

}  // namespace varnelle
