#pragma once

#include <string>
#include <string_view>

namespace varnelle {

// The program works in UTF-8; the terminal and files made by the Windows program of the
// same system speak Windows-1251.
bool IsValidUtf8(std::string_view bytes);

// A file's bytes as UTF-8 text, and how many bytes could not be read as such.
struct DecodedText {
  std::string text;
  std::size_t replacedBytes = 0;  // each became U+FFFD
};

// A leading byte-order mark is dropped. Bytes with at least one well-formed UTF-8 multibyte
// sequence are UTF-8: a stray byte that is not (a cut copy, one bad sector) is replaced and
// counted, so the rest of the file keeps its text. Only bytes above 0x7F without any such
// sequence are Windows-1251 (files of the Windows program), which loses nothing.
DecodedText DecodeText(std::string_view bytes);
std::string Cp1251ToUtf8(std::string_view bytes);
// Characters Windows-1251 lacks become "?".
std::string Utf8ToCp1251(std::string_view text);

}  // namespace varnelle
