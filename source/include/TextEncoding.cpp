/*
 * Converts between UTF-8 and Windows-1251 and decides which of the two a file's bytes are in.
 * DecodeUtf8 is the one strict decoder that every function here uses to walk UTF-8, and AppendUtf8
 * writes code points back. kCp1251High maps each byte from 0x80 up to a code point, and an entry's
 * index plus 0x80 is its byte, so the table serves both directions. DecodeText makes two passes:
 * the first counts well-formed multibyte sequences and stray bytes to choose a reading, and the
 * second writes the result.
 */
#include "TextEncoding.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace varnelle {

namespace {

// Unicode of the bytes 0x80-0xFF; 0x98 is unassigned.
constexpr std::array<char16_t, 128> kCp1251High = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039,
    0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408,
    0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB,
    0x0458, 0x0405, 0x0455, 0x0457, 0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423,
    0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B,
    0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

// Emits one to four bytes by the range of the code point: 0xE9 gives C3 A9. Its callers pass
// bytes, table entries or U+FFFD.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Decodes one well-formed sequence at `i`; returns its length, 0 when malformed.
std::size_t DecodeUtf8(std::string_view s, std::size_t i, char32_t& c) {
  const auto b = static_cast<std::uint8_t>(s[i]);
  std::size_t len = 0;
  char32_t min = 0;
  if (b < 0x80) return c = b, 1;
  // The lead byte fixes the length and the payload bits. A continuation byte (10xxxxxx) or a byte
  // from 0xF8 up cannot start a sequence and is malformed.
  if ((b & 0xE0) == 0xC0)
    len = 2, c = b & 0x1F, min = 0x80;
  else if ((b & 0xF0) == 0xE0)
    len = 3, c = b & 0x0F, min = 0x800;
  else if ((b & 0xF8) == 0xF0)
    len = 4, c = b & 0x07, min = 0x10000;
  else
    return 0;
  // A sequence cut off by the end of the input is malformed.
  if (i + len > s.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    const auto cont = static_cast<std::uint8_t>(s[i + k]);
    if ((cont & 0xC0) != 0x80) return 0;
    c = (c << 6) | (cont & 0x3F);
  }
  // Rejects overlong forms, values past U+10FFFF and surrogates: C0 80 builds 0, below the
  // two-byte minimum 0x80, so it gives 0, while C3 A9 builds 0xE9 and gives 2.
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  return len;
}

}  // namespace

// Empty input counts as valid.
bool IsValidUtf8(std::string_view bytes) {
  char32_t c = 0;
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t len = DecodeUtf8(bytes, i, c);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

DecodedText DecodeText(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  std::size_t multibyte = 0;  // bytes in well-formed multibyte sequences
  std::size_t sequences = 0;
  std::size_t invalid = 0;
  char32_t c = 0;
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t len = DecodeUtf8(bytes, i, c);
    // Each failing byte counts once and the scan moves on by one byte, so a three-byte sequence
    // cut after two bytes adds two stray bytes.
    if (len > 1) multibyte += len, ++sequences;
    if (len == 0) ++invalid;
    i += std::max<std::size_t>(len, 1);
  }
  if (invalid == 0) return {std::string(bytes), 0};
  // More stray bytes than well-formed sequences means Windows-1251: nine stray bytes and one
  // two-byte pair are read as Windows-1251, with doubtfulBytes 2.
  if (sequences < invalid) return {Cp1251ToUtf8(bytes), multibyte};
  DecodedText out;
  // Each replaced byte grows into the three bytes of U+FFFD, hence two extra bytes per stray byte.
  out.text.reserve(bytes.size() + 2 * invalid);
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t len = DecodeUtf8(bytes, i, c);
    if (len == 0) {
      AppendUtf8(out.text, 0xFFFD);
      ++i;
      continue;
    }
    out.text.append(bytes.substr(i, len));
    i += len;
  }
  out.doubtfulBytes = invalid;
  return out;
}

std::string Cp1251ToUtf8(std::string_view bytes) {
  // Pure ASCII is identical in both encodings and is returned unchanged.
  if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; }))
    return std::string(bytes);
  std::string out;
  // The reserve assumes two UTF-8 bytes per input byte; the string grows past it where an entry
  // needs three.
  out.reserve(bytes.size() * 2);
  for (const char ch : bytes) {
    const auto b = static_cast<std::uint8_t>(ch);
    AppendUtf8(out, b < 0x80 ? char32_t{b} : char32_t{kCp1251High[b - 0x80]});
  }
  return out;
}

std::string Utf8ToCp1251(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  char32_t c = 0;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t len = DecodeUtf8(text, i, c);
    // A malformed byte becomes one '?' and the scan moves on by one byte.
    if (len == 0) len = 1, c = U'?';
    i += len;
    if (c < 0x80) {
      out += static_cast<char>(c);
      continue;
    }
    const auto* hit = std::find(kCp1251High.begin(), kCp1251High.end(), c);
    // The table holds U+FFFD at the unassigned slot 0x98, so without the second test a U+FFFD in
    // the text would come out as byte 0x98 rather than '?'.
    out += hit != kCp1251High.end() && c != 0xFFFD
               ? static_cast<char>(0x80 + (hit - kCp1251High.begin()))
               : '?';
  }
  return out;
}

}  // namespace varnelle
