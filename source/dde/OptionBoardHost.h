#pragma once

#include <string>

#include "DateTime.h"
#include "FeedHost.h"
#include "OptionDescItem.h"

namespace varnelle {

// What a board feed needs from the strategy card that owns it, besides what every feed needs.
class OptionBoardHost : public FeedHost {
 public:
  // Price of the underlying future.
  virtual double GetBaseValue() const = 0;

  // Time of the last board block taken in.
  virtual void SetDtOptDescDde(DateTime moment) = 0;
};

}  // namespace varnelle
