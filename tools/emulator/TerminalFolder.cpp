/*
 * Lays out the emulated terminal's folder on disk. PrepareTerminalFolder makes "tr_files" and
 * seeds two files only where none exist, and WritePortFile publishes the link's port through a
 * temporary file that is then renamed over the target. Any failure becomes a std::runtime_error.
 */
#include "TerminalFolder.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "QuikLinkProtocol.h"

namespace varnelle::emulator {
namespace fs = std::filesystem;

namespace {

void CreateIfMissing(const fs::path& file, const std::string& bytes) {
  // An existing file keeps what it holds, so a rerun never overwrites it; an empty bytes string
  // still creates an empty file.
  if (fs::exists(file)) return;
  std::ofstream out(file, std::ios::binary);
  out << bytes;
  if (!out) throw std::runtime_error("не создан файл " + file.string());
}

}  // namespace

void PrepareTerminalFolder(const std::string& folder) {
  std::error_code error;
  // This also makes the folder itself, and it reports no error when both already exist.
  fs::create_directories(fs::path(folder) / "tr_files", error);
  if (error)
    throw std::runtime_error("не создана папка терминала " + folder + ": " + error.message());
  CreateIfMissing(fs::path(folder) / "info.exe", "Varnelle terminal emulator\n");
  CreateIfMissing(TransFilePath(folder), "");
}

// Written whole under another name and renamed, so a library never reads half a number.
void WritePortFile(const std::string& folder, int port) {
  const fs::path target = fs::path(folder) / quiklink::kPortFileName;
  // For example, the target "trans2quik.port" is first written as "trans2quik.port.new".
  const fs::path temporary = target.string() + ".new";
  {
    // The inner scope closes the stream, flushing the number, before the rename makes it visible.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << port << "\n";
    if (!out) throw std::runtime_error("не записан файл " + temporary.string());
  }
  // This overload of fs::rename throws std::filesystem::error on failure; an old port file is
  // replaced.
  fs::rename(temporary, target);
}

std::string TransFilePath(const std::string& folder) {
  return (fs::path(folder) / "tr_files" / "trans.tri").string();
}

}  // namespace varnelle::emulator
