#include "TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;  // the rename is done; a folder we cannot open is not worth failing
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::string ReadTextFile(const std::string& path) {
  std::string bytes = ReadAll(path);
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.erase(0, 3);
  return IsValidUtf8(bytes) ? bytes : Cp1251ToUtf8(bytes);
}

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
  std::string temp = folder + "/." + target.filename().string() + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) throw ErrorOn("Не удалось создать файл", path, errno);
  KeepMode(fd, path);
  bool written = WriteAndSync(fd, content);
  int error = errno;
  if (::close(fd) != 0 && written) written = false, error = errno;
  if (written && ::rename(temp.c_str(), path.c_str()) != 0) written = false, error = errno;
  if (!written) {
    ::unlink(temp.c_str());
    throw ErrorOn("Не удалось записать файл", path, error);
  }
  SyncFolder(folder);
}

}  // namespace varnelle
