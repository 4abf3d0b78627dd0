#pragma once

#include <optional>
#include <string>

namespace varnelle {

// What a file dialog shows: "Text files (*.txt)|*.txt" style filters, the one chosen at
// first (counted from 0), a start folder and a proposed name.
struct FilePick {
  std::string caption;
  std::string filter;
  std::string folder;
  std::string fileName;
  int filterIndex = 0;
};

// Questions to the trader. The window answers with message boxes and file dialogs, the
// tests from a script; the texts are the program's own.
class Prompt {
 public:
  virtual ~Prompt() = default;
  // True only for "Yes".
  virtual bool AskYesNo(const std::string& question) = 0;
  virtual void ShowMessage(const std::string& text) = 0;
  // The chosen path, or nothing when the trader cancels.
  virtual std::optional<std::string> PickOpenFile(const FilePick& pick) = 0;
  virtual std::optional<std::string> PickSaveFile(const FilePick& pick) = 0;
  virtual std::optional<std::string> PickFolder(const FilePick& pick) = 0;
};

}  // namespace varnelle
