/*
 * Derives the program's name and caption from the name of its executable file. Both functions
 * first cut the folder at the last '/'. ProgramNameFromFile then drops every '.exe' in any letter
 * case, while MainCaption matches only the two known names exactly, bare or with a lowercase
 * '.exe'.
 */
#include "ProgramIdentity.h"

#include <cctype>

namespace varnelle {

namespace {

constexpr std::string_view kMainName = "Varnelle";
constexpr std::string_view kAltName = "Kestrune";
constexpr std::string_view kExe = ".exe";

std::string_view WithoutFolder(std::string_view fileName) {
  const auto slash = fileName.rfind('/');
  return slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
}

bool StartsWithExe(std::string_view text) {
  if (text.size() < kExe.size()) return false;
  for (size_t i = 0; i < kExe.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != kExe[i]) return false;
  }
  return true;
}

bool IsProgramFile(std::string_view fileName, std::string_view name) {
  return fileName == name || fileName == std::string(name) + std::string(kExe);
}

}  // namespace

std::string ProgramNameFromFile(std::string_view fileName) {
  const std::string_view name = WithoutFolder(fileName);
  std::string result;
  result.reserve(name.size());
  // Example: "bin/Varnelle.EXE.exe" becomes "Varnelle"; the index jumps past each match, so the
  // text between matches is kept.
  for (size_t i = 0; i < name.size();) {
    if (StartsWithExe(name.substr(i))) {
      i += kExe.size();
    } else {
      result += name[i++];
    }
  }
  return result;
}

std::string TVersionManager::GetCurrentVersion() {
  return "7.2.0";
}

std::string MainCaption(std::string_view fileName) {
  const std::string_view name = WithoutFolder(fileName);
  // Case counts here: "kestrune.exe" matches neither name and gets the plain main name with no
  // version.
  for (const std::string_view known : {kMainName, kAltName}) {
    if (IsProgramFile(name, known)) {
      return std::string(known) + " (версия: " + TVersionManager::GetCurrentVersion() + ")";
    }
  }
  return std::string(kMainName);
}

}  // namespace varnelle
