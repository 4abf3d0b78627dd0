#pragma once

#include <deque>
#include <string>
#include <vector>

#include "Prompt.h"

namespace varnelle::test_support {

// Answers the program's questions from a script and keeps what it was asked. An unscripted
// question is answered "No" or "cancel", the safe answer.
class ScriptedPrompt : public Prompt {
 public:
  std::deque<bool> answers;
  std::deque<std::optional<std::string>> files;
  std::deque<std::optional<std::string>> folders;
  std::vector<FilePick> folderPicks;
  std::vector<FilePick> filePicks;  // open and save dialogs, in the order they were shown
  std::vector<std::string> asked;
  std::vector<std::string> shown;

  bool AskYesNo(const std::string& question) override {
    asked.push_back(question);
    return Next(answers, false);
  }
  void ShowMessage(const std::string& text) override { shown.push_back(text); }
  std::optional<std::string> PickOpenFile(const FilePick& pick) override { return File(pick); }
  std::optional<std::string> PickSaveFile(const FilePick& pick) override { return File(pick); }
  std::optional<std::string> PickFolder(const FilePick& pick) override {
    folderPicks.push_back(pick);
    return Next(folders, std::optional<std::string>());
  }

 private:
  std::optional<std::string> File(const FilePick& pick) {
    asked.push_back(pick.caption);
    filePicks.push_back(pick);
    return Next(files, std::optional<std::string>());
  }
  template <typename T>
  static T Next(std::deque<T>& queue, T fallback) {
    if (queue.empty()) return fallback;
    T value = queue.front();
    queue.pop_front();
    return value;
  }
};

}  // namespace varnelle::test_support
