#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnelle {

// An ini file as the Windows program reads and writes it: "[Section]" lines and "Key=Value"
// lines under them. Section and key names are compared without regard to letter case (Latin
// and Cyrillic), as the Windows profile functions do. Every line we do not change, unknown
// sections, keys, comments and blank lines included, is written back as it was read.
class IniFile {
 public:
  IniFile() = default;

  // UTF-8 or Windows-1251 (`DecodeText`), CR LF or LF; `doubtfulBytes` gets the count of
  // bytes that could not be read. Throws FileError when the file cannot be read.
  static IniFile Read(const std::string& path, std::size_t* doubtfulBytes = nullptr);
  static IniFile Parse(std::string_view text);

  // The first such key of the first such section, with the blanks around the value and one
  // pair of enclosing quotes removed; nothing when the section or the key is absent.
  std::optional<std::string> GetString(std::string_view section, std::string_view key) const;

  // Replaces the key's line in place, or adds the key at the end of its section (and the
  // section at the end of the file). A line break in the value would start a new line of the
  // file, so it is written as a blank.
  void SetString(std::string_view section, std::string_view key, std::string_view value);

  // UTF-8, CR LF after every line.
  std::string Text() const;
  // Replaces the file atomically. Throws FileError.
  void Write(const std::string& path) const;

 private:
  struct Section {
    std::string header;  // the "[Name]" line as it was read
    std::string name;
    std::vector<std::string> lines;
  };

  // The index of the first section of that name; the count of sections when there is none.
  std::size_t FindSection(std::string_view name) const;
  Section& SectionFor(std::string_view name);

  std::vector<std::string> preamble_;  // lines before the first section
  std::vector<Section> sections_;
};

}  // namespace varnelle
