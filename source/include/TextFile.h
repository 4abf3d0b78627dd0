#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace varnelle {

// The whole file as UTF-8 text: a leading byte-order mark is dropped, and a file that is
// not valid UTF-8 is taken as Windows-1251 (files made by the Windows program). Throws
// FileError when the file cannot be read.
std::string ReadTextFile(const std::string& path);

// Lines ended by CR LF, LF or CR; a break at the very end does not start one more line.
std::vector<std::string> SplitLines(std::string_view text);
std::vector<std::string> ReadTextLines(const std::string& path);

// Replaces the file only once the new content is wholly on disk: it is written to a
// temporary file beside it, flushed and renamed over the old one, so a crash or a full
// disk leaves the old file whole. Throws FileError.
void WriteFileAtomically(const std::string& path, std::string_view content);

}  // namespace varnelle
