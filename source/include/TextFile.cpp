/*
 * Reads and writes the program's text files through POSIX calls. Reading gathers the raw bytes
 * with ReadAll and hands them to DecodeText. Writing goes through WriteFileAtomically:
 * CheckFileWritable first, then a locked mkstemp file beside the target that is written, synced,
 * given the old mode and renamed over it. RemoveStaleTemporaryFiles recognises the same temporary
 * names and tries the same lock to tell a dead writer's leftovers from a live one's. KeepCopyAside
 * combines ReadAll and WriteFileAtomically to keep an exact copy of a file before anything
 * rewrites it.
 */
#include "TextFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "Errors.h"
#include "TextEncoding.h"

namespace varnelle {

namespace {

FileError ErrorOn(const std::string& what, const std::string& path, int error) {
  return FileError(what + " \"" + path + "\": " + std::strerror(error));
}

// Reads in 64 KiB chunks until read returns 0 and retries reads interrupted by a signal; errno is
// saved before close because close may overwrite it.
std::string ReadAll(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw ErrorOn("Не удалось открыть файл", path, errno);
  std::string bytes;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(fd);
      throw ErrorOn("Не удалось прочитать файл", path, error);
    }
    bytes.append(buf, n);
  }
  ::close(fd);
  return bytes;
}

// False, with errno set, when the content did not reach the disk.
bool WriteAndSync(int fd, std::string_view content) {
  // write may take only part of the buffer, so the remainder is written until nothing is left;
  // fsync then puts the bytes on disk before the caller renames.
  while (!content.empty()) {
    const ssize_t n = ::write(fd, content.data(), content.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    content.remove_prefix(n);
  }
  return ::fsync(fd) == 0;
}

// The replaced file keeps its permissions; a new one gets the usual rw-r--r--.
void KeepMode(int fd, const std::string& path) {
  struct stat old {};
  ::fchmod(fd, ::stat(path.c_str(), &old) == 0 ? old.st_mode & 07777 : 0644);
}

// ".<name>.XXXXXX": the temporary names of WriteFileAtomically.
bool IsTemporaryName(std::string_view name) {
  constexpr std::size_t kSuffix = 7;  // ".XXXXXX"
  // Needs at least nine characters: the leading dot, one character of name and ".XXXXXX", whose
  // last six characters, filled in by mkstemp, must be letters or digits. ".a.b1C2d3" matches.
  if (name.size() < 2 + kSuffix || name[0] != '.' || name[name.size() - kSuffix] != '.')
    return false;
  return std::all_of(name.end() - (kSuffix - 1), name.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  });
}

// Any read failure counts as different bytes, so an old copy that cannot be read is never reused.
bool SameBytes(const std::string& a, const std::string& b) {
  try {
    return ReadAll(a) == ReadAll(b);
  } catch (const FileError&) {
    return false;
  }
}

// Syncing the folder makes the rename itself durable, not only the file's contents.
void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;  // the rename is done; a folder we cannot open is not worth failing
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

DecodedText ReadDecodedTextFile(const std::string& path) {
  return DecodeText(ReadAll(path));
}

std::string ReadTextFile(const std::string& path) {
  return ReadDecodedTextFile(path).text;
}

std::string KeepCopyAside(const std::string& path, DateTime stamp, std::string_view tag) {
  namespace fs = std::filesystem;
  const fs::path file(path);
  const std::string mark = "." + std::string(tag) + "-";
  const std::string prefix = file.filename().string() + mark;
  std::error_code error;
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  // The non-throwing iterator leaves this loop empty when the folder cannot be read, and a new
  // copy is made instead.
  for (const auto& entry : fs::directory_iterator(folder, error))
    if (entry.path().filename().string().starts_with(prefix) && SameBytes(entry.path(), path))
      return entry.path().string();
  const TimeOfDay time = TimeOf(stamp);
  // Two decimal digits, tens then ones: 9 gives "09" and 45 gives "45".
  const auto two = [](unsigned value) {
    return std::string(1, static_cast<char>('0' + value / 10 % 10)) +
           static_cast<char>('0' + value % 10);
  };
  std::string copy = path + mark + FormatDateKey(DateOf(stamp)) + "-" + two(time.hour) +
                     two(time.minute) + two(time.second);
  // Two copies in one second keep both.
  const std::string base = copy;
  // Tries "-2", "-3" and so on until the name is free.
  for (int n = 2; fs::exists(copy, error); ++n) copy = base + "-" + std::to_string(n);
  // The file is read again raw, without decoding, so the copy keeps its exact bytes, and it is
  // written atomically like any other file.
  WriteFileAtomically(copy, ReadAll(path));
  return copy;
}

std::string KeepDamagedCopy(const std::string& path, DateTime stamp) {
  return KeepCopyAside(path, stamp, "damaged");
}

std::string DamagedCopyText(const std::string& path, std::size_t doubtfulBytes,
                            const std::string& copy) {
  return "Файл \"" + path +
         "\" прочитан с возможными потерями (сомнительных байт: " + std::to_string(doubtfulBytes) +
         "); прежний файл сохранён как \"" + copy + "\"";
}

// CR LF counts as one break and a lone CR or LF as one each. Empty text gives no lines, "\n" gives
// one empty line and "a\n\n" gives a and an empty line.
std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = std::min(text.find_first_of("\r\n", start), text.size());
    lines.emplace_back(text.substr(start, end - start));
    start = end;
    if (start < text.size() && text[start] == '\r') ++start;
    if (start < text.size() && text[start] == '\n') ++start;
  }
  return lines;
}

std::vector<std::string> ReadTextLines(const std::string& path) {
  return SplitLines(ReadTextFile(path));
}

void WriteFileAtomically(const std::string& path, std::string_view content) {
  const std::filesystem::path target(path);
  const std::string folder =
      target.has_parent_path() ? target.parent_path().string() : std::string(".");
  // rename needs only write access to the folder and would replace a read-only file, so the check
  // comes first.
  CheckFileWritable(path);
  // The temporary file sits in the target's folder so that the rename stays within one filesystem,
  // where it is atomic.
  std::string temp = folder + "/." + target.filename().string() + ".XXXXXX";
  // mkstemp replaces the X characters of `temp` in place, which is why the string's own buffer is
  // passed.
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) throw ErrorOn("Не удалось создать файл", path, errno);
  // Held until the file is closed: a start that cleans the folder leaves it alone.
  ::flock(fd, LOCK_EX);
  KeepMode(fd, path);
  bool written = WriteAndSync(fd, content);
  // errno is taken right after the write so that close cannot overwrite its cause; a failing close
  // takes over the error only when the write had succeeded.
  int error = errno;
  if (::close(fd) != 0 && written) written = false, error = errno;
  if (written && ::rename(temp.c_str(), path.c_str()) != 0) written = false, error = errno;
  // On any failure the temporary file is removed and the old file stays as it was.
  if (!written) {
    ::unlink(temp.c_str());
    throw ErrorOn("Не удалось записать файл", path, error);
  }
  SyncFolder(folder);
}

void CheckFileWritable(const std::string& path) {
  struct stat old {};
  // A path that cannot be stat'ed is treated as a new file and allowed.
  if (::stat(path.c_str(), &old) != 0) return;  // a new file
  // access fails for a process without write permission. The mode test catches root, for which
  // access succeeds: mode 0444 gives 0444 & 0222 = 0.
  if (::access(path.c_str(), W_OK) != 0 || (old.st_mode & 0222) == 0)
    throw FileError("Файл \"" + path + "\" только для чтения: он не перезаписан");
}

std::vector<std::string> RemoveStaleTemporaryFiles(const std::string& folder) {
  std::vector<std::string> removed;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (!IsTemporaryName(name) || !entry.is_regular_file(error)) continue;
    const std::string path = entry.path().string();
    // flock works on a read-only descriptor, so the file is opened only for reading; a file that
    // cannot be opened is skipped.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    // A writer that still lives holds the lock; a killed one released it with its process.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(path.c_str()) == 0) removed.push_back(path);
    ::close(fd);
  }
  return removed;
}

}  // namespace varnelle
