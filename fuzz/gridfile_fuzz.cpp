// libFuzzer target: any bytes as a grid text file, read as the workstation reads a file.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "CommonLibUnt.h"
#include "Errors.h"
#include "TextEncoding.h"

namespace {

bool SameCells(const varnelle::StringGrid& a, const varnelle::StringGrid& b) {
  if (a.ColCount() != b.ColCount() || a.RowCount() != b.RowCount()) return false;
  for (int r = 0; r < a.RowCount(); ++r)
    for (int c = 0; c < a.ColCount(); ++c)
      if (a.Cell(c, r) != b.Cell(c, r)) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const varnelle::DecodedText read = varnelle::DecodeText(bytes);
  // Whatever the bytes, the program works on valid UTF-8 and counts what it doubts.
  if (!varnelle::IsValidUtf8(read.text)) std::abort();
  if (read.doubtfulBytes > size) std::abort();
  // Nothing doubtful means nothing lost: the text gives the file's bytes back (0x98 has no
  // letter in Windows-1251).
  const std::string_view body = bytes.substr(bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0);
  if (read.doubtfulBytes == 0 && body.find('\x98') == std::string_view::npos && read.text != body &&
      varnelle::Utf8ToCp1251(read.text) != body)
    std::abort();

  varnelle::StringGrid grid(2, 2, 0, 1);
  grid.SetCell(1, 1, "keep");
  try {
    varnelle::LoadGridFileText(grid, read.text, "fuzz.txt");
  } catch (const varnelle::FileError&) {
    // A refused file leaves the grid as it was.
    if (grid.ColCount() != 2 || grid.RowCount() != 2 || grid.Cell(1, 1) != "keep") std::abort();
    return 0;
  }
  // What was loaded is saved and read back cell for cell: nothing read is lost at close.
  varnelle::StringGrid back(2, 2, 0, 1);
  varnelle::LoadGridFileText(back, varnelle::GridFileText(grid), "back.txt");
  if (!SameCells(grid, back)) std::abort();
  return 0;
}
