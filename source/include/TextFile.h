#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "DateTime.h"
#include "TextEncoding.h"

namespace varnelle {

// The whole file as UTF-8 text, decoded by `DecodeText`: what could not be read is counted
// in `doubtfulBytes`. Throws FileError when the file cannot be read.
DecodedText ReadDecodedTextFile(const std::string& path);
// The text alone, for files that are only read (archives), never written back.
std::string ReadTextFile(const std::string& path);

// The file copied, byte for byte, to "<path>.<tag>-yyyymmdd-hhmmss" beside it; returns the
// copy's path. A copy of that tag that holds the same bytes serves again, so repeated
// copies of an unchanged file do not pile up. Throws FileError when no copy could be made.
std::string KeepCopyAside(const std::string& path, DateTime stamp, std::string_view tag);
// A file read with loss is copied, byte for byte, to "<path>.damaged-yyyymmdd-hhmmss"
// beside it before anything can rewrite it; returns the copy's path. A copy made at an
// earlier start that holds the same bytes serves again, so restarts on the same damage do
// not pile copies up. Throws FileError when no copy could be made.
std::string KeepDamagedCopy(const std::string& path, DateTime stamp);
// The line for the trader: which file lost what, and where its copy is.
std::string DamagedCopyText(const std::string& path, std::size_t doubtfulBytes,
                            const std::string& copy);

// Lines ended by CR LF, LF or CR; a break at the very end does not start one more line.
std::vector<std::string> SplitLines(std::string_view text);
std::vector<std::string> ReadTextLines(const std::string& path);

// Replaces the file only once the new content is wholly on disk: it is written to a
// temporary file ".<name>.XXXXXX" beside it, flushed and renamed over the old one, so a
// crash or a full disk leaves the old file whole. A file that may not be written (no write
// permission, or read-only for everyone) is kept as it is. Throws FileError.
void WriteFileAtomically(const std::string& path, std::string_view content);

// Throws FileError for an existing file that must not be replaced: one the process may not
// write, or whose mode has no write bit at all (root may write it, the trader marked it
// read-only). `WriteFileAtomically` checks it; writers of their own format do too.
void CheckFileWritable(const std::string& path);

// Removes the temporary files of `WriteFileAtomically` that a killed writer left in the
// folder: ".<name>.XXXXXX" that no live writer holds (each writer locks its temporary file
// while it writes). Returns the removed files' paths.
std::vector<std::string> RemoveStaleTemporaryFiles(const std::string& folder);

}  // namespace varnelle
