/*
 * Keeps an ini text as its raw lines, split into the lines before any header and an ordered list
 * of sections, so lookups and edits touch only the lines they concern and Text gives every other
 * line back unchanged. Read decodes the file and hands the text to Parse. GetString and SetString
 * find the section by a case-folded name, then scan its lines for the key; SetString creates a
 * missing section through SectionFor. Write stores what Text builds.
 */
#include "IniFile.h"

#include <algorithm>

#include "TextFile.h"

namespace varnelle {

namespace {

std::string_view Trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  // find_last_not_of cannot fail here, because a character other than a blank was already found.
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Lower case of Latin and of the Cyrillic letters of Windows-1251, as UTF-8.
std::string Fold(std::string_view name) {
  std::string folded(name);
  for (std::size_t i = 0; i < folded.size(); ++i) {
    auto& c = reinterpret_cast<unsigned char&>(folded[i]);
    if (c >= 'A' && c <= 'Z') {
      c += 'a' - 'A';
      continue;
    }
    // A lead byte 0xD0 starts the two-byte form of these capital Cyrillic letters; one at the end
    // of the text has no second byte and stays. Advancing i below keeps the loop from testing the
    // second byte again as a letter of its own.
    if (c != 0xD0 || i + 1 == folded.size()) continue;
    auto& next = reinterpret_cast<unsigned char&>(folded[++i]);
    if (next >= 0x90 && next <= 0x9F) {  // А..П
      next += 0x20;
    } else if (next >= 0x80 && next <= 0x8F) {  // Ѐ..Џ
      c = 0xD1;
      next += 0x10;
    } else if (next >= 0xA0 && next <= 0xAF) {  // Р..Я
      // Р, bytes D0 A0, becomes р, bytes D1 80: for these letters the lower case moves to the lead
      // byte D1.
      c = 0xD1;
      next -= 0x20;
    }
  }
  return folded;
}

bool SameName(std::string_view a, std::string_view b) {
  return Fold(a) == Fold(b);
}

// The key of a "Key=Value" line; nothing for blank lines and lines without "=".
std::optional<std::string_view> KeyOf(std::string_view line) {
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  const std::string_view key = Trim(line.substr(0, equals));
  if (key.empty()) return std::nullopt;
  return key;
}

std::string_view Unquote(std::string_view value) {
  if (value.size() >= 2 && value.front() == value.back() &&
      (value.front() == '"' || value.front() == '\''))
    return value.substr(1, value.size() - 2);
  return value;
}

}  // namespace

IniFile IniFile::Read(const std::string& path, std::size_t* doubtfulBytes) {
  const DecodedText read = ReadDecodedTextFile(path);
  if (doubtfulBytes != nullptr) *doubtfulBytes = read.doubtfulBytes;
  return Parse(read.text);
}

IniFile IniFile::Parse(std::string_view text) {
  IniFile ini;
  for (std::string& line : SplitLines(text)) {
    const std::string_view trimmed = Trim(line);
    if (trimmed.starts_with('[')) {
      // With no "]" the name runs to the end of the line, and "[]" gives an empty name. The header
      // keeps the untrimmed line for writing back.
      const std::string_view inside = trimmed.substr(1, trimmed.find(']') - 1);
      ini.sections_.push_back({line, std::string(Trim(inside)), {}});
    } else if (ini.sections_.empty()) {
      ini.preamble_.push_back(std::move(line));
    } else {
      ini.sections_.back().lines.push_back(std::move(line));
    }
  }
  return ini;
}

std::size_t IniFile::FindSection(std::string_view name) const {
  const auto found = std::find_if(sections_.begin(), sections_.end(),
                                  [&](const Section& s) { return SameName(s.name, name); });
  // Callers compare this index with the count of sections to learn that no name matched.
  return static_cast<std::size_t>(found - sections_.begin());
}

IniFile::Section& IniFile::SectionFor(std::string_view name) {
  const std::size_t index = FindSection(name);
  if (index < sections_.size()) return sections_[index];
  // A new section gets a header built from the name as given, and no lines.
  return sections_.emplace_back(Section{"[" + std::string(name) + "]", std::string(name), {}});
}

std::optional<std::string> IniFile::GetString(std::string_view section,
                                              std::string_view key) const {
  const std::size_t index = FindSection(section);
  if (index == sections_.size()) return std::nullopt;
  for (const std::string& line : sections_[index].lines) {
    const std::optional<std::string_view> lineKey = KeyOf(line);
    if (!lineKey || !SameName(*lineKey, key)) continue;
    // The value starts after the first "=", so further "=" signs stay in it; "\"a b\"" gives a b,
    // while a lone or unmatched quote stays.
    return std::string(Unquote(Trim(std::string_view(line).substr(line.find('=') + 1))));
  }
  return std::nullopt;
}

void IniFile::SetString(std::string_view section, std::string_view key, std::string_view value) {
  std::string text(value);
  for (char& c : text)
    if (c == '\r' || c == '\n') c = ' ';
  std::vector<std::string>& lines = SectionFor(section).lines;
  for (std::string& line : lines) {
    const std::optional<std::string_view> lineKey = KeyOf(line);
    if (lineKey && SameName(*lineKey, key)) {
      // Blanks around the key and the whole old value are dropped.
      line = std::string(*lineKey) + "=" + text;  // the file's spelling of the key stays
      return;
    }
  }
  // After the section's last line with content, so a blank line before the next section stays.
  const auto last = std::find_if(lines.rbegin(), lines.rend(),
                                 [](const std::string& line) { return !Trim(line).empty(); });
  // For lines {"A=1", "", ""} base() points at the first blank, so the new key goes at index 1;
  // when no line has content it goes first.
  lines.insert(last.base(), std::string(key) + "=" + text);
}

std::string IniFile::Text() const {
  std::string text;
  // The last line also gets CR LF, so lines read with LF alone are written back with CR LF.
  const auto add = [&text](const std::string& line) { text += line + "\r\n"; };
  std::for_each(preamble_.begin(), preamble_.end(), add);
  for (const Section& section : sections_) {
    add(section.header);
    std::for_each(section.lines.begin(), section.lines.end(), add);
  }
  return text;
}

void IniFile::Write(const std::string& path) const {
  WriteFileAtomically(path, Text());
}

}  // namespace varnelle
