#pragma once

#include <string>
#include <string_view>

namespace varnelle {

// The program works in UTF-8; the terminal and files made by the Windows program of the
// same system speak Windows-1251.
bool IsValidUtf8(std::string_view bytes);
std::string Cp1251ToUtf8(std::string_view bytes);
// Characters Windows-1251 lacks become "?".
std::string Utf8ToCp1251(std::string_view text);

}  // namespace varnelle
