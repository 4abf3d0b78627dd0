#pragma once

#include <stdexcept>
#include <string>

namespace varnelle {

// A text that is not the number or date it should be.
class ConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file that cannot be read, written or understood.
class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace varnelle
