#pragma once

#include <string>
#include <string_view>

namespace varnelle {

// The program works in UTF-8; the terminal and files made by the Windows program of the
// same system speak Windows-1251.
bool IsValidUtf8(std::string_view bytes);

// A file's bytes as UTF-8 text, and how many bytes were read with doubt: a file with any
// is kept aside before it is rewritten.
struct DecodedText {
  std::string text;
  // Read as UTF-8: the bytes that were not, each replaced by U+FFFD. Read as Windows-1251:
  // the bytes of the sequences that were also well-formed UTF-8.
  std::size_t doubtfulBytes = 0;
};

// A leading byte-order mark is dropped. Valid UTF-8 is UTF-8, and bytes above 0x7F without
// any well-formed UTF-8 multibyte sequence are Windows-1251 (files of the Windows
// program); neither loses anything. Bytes that mix both are UTF-8 with the stray bytes
// replaced (a cut copy, one bad sector) while the well-formed multibyte sequences are at
// least as many as the stray bytes; otherwise they are Windows-1251 text in which a few
// letter pairs happen to form UTF-8 ("ЪЁ" is DA A8), and those pairs are counted.
DecodedText DecodeText(std::string_view bytes);
std::string Cp1251ToUtf8(std::string_view bytes);
// Characters Windows-1251 lacks become "?".
std::string Utf8ToCp1251(std::string_view text);

}  // namespace varnelle
