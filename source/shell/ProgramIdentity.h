#pragma once

#include <string>
#include <string_view>

namespace varnelle {

// One build runs under two names; the name of its file decides which one it answers to.

// The file's name without its folder and with every ".exe" in it removed, in any letter case.
std::string ProgramNameFromFile(std::string_view fileName);

struct TVersionManager {
  static std::string GetCurrentVersion();
};

// Window caption for the program file; an unknown file name keeps the form's plain caption.
std::string MainCaption(std::string_view fileName);

}  // namespace varnelle
