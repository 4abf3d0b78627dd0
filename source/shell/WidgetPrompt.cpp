/*
 * Carries out the Prompt interface with Qt message boxes and file dialogs over the window given at
 * construction or through SetParent. It also turns the program's bar-separated file filters into
 * the bracketed form the dialogs read. The open and save pickers pass the whole converted filter
 * list, preselect the entry at the pick's index, and start at the pick's folder and file name. A
 * cancelled dialog comes back as an empty optional.
 */
#include "WidgetPrompt.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <algorithm>

#include "StringUtils.h"

namespace varnelle {

namespace {

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

// The dialogs return an empty path when the trader cancels, and that becomes no value.
std::optional<std::string> Chosen(const QString& path) {
  if (path.isEmpty()) return std::nullopt;
  return path.toStdString();
}

// Without a folder the dialog gets the bare file name; with one, "data" and "a.txt" give
// "data/a.txt".
QString StartPath(const FilePick& pick) {
  if (pick.folder.empty()) return Q(pick.fileName);
  return Q(pick.folder + "/" + pick.fileName);
}

}  // namespace

std::string DialogFilter(const std::string& filter) {
  const std::vector<std::string> parts = ParseString("|", filter);
  std::string result;
  // Parts come in name and patterns pairs, and i + 1 < size stops before a trailing name that has
  // no patterns: "A|*.a|B" gives only "A (*.a)".
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    // Entries are joined by ";;", the separator the Qt dialogs read between filters and the one
    // DialogFilterAt splits on again.
    if (!result.empty()) result += ";;";
    // A name that shows its patterns in brackets already is what the dialogs read.
    const std::string& name = parts[i];
    if (name.find('(') != std::string::npos) {
      result += name;
      continue;
    }
    std::string patterns = parts[i + 1];
    // Patterns listed with ';' become space-separated inside the brackets: "*.dat;*.bak" gives
    // "(*.dat *.bak)".
    std::replace(patterns.begin(), patterns.end(), ';', ' ');
    result += name + " (" + patterns + ")";
  }
  return result;
}

std::string DialogFilterAt(const std::string& filter, int index) {
  // The index counts converted entries, that is name and patterns pairs: with two pairs, index 1
  // gives the second entry, and 2 or -1 gives "".
  const std::vector<std::string> filters = ParseString(";;", DialogFilter(filter));
  if (index < 0 || index >= static_cast<int>(filters.size())) return {};
  return filters[index];
}

bool WidgetPrompt::AskYesNo(const std::string& question) {
  // No is the default button, so pressing Enter answers no; any result other than Yes counts as
  // no.
  return QMessageBox::question(parent_, QApplication::applicationName(), Q(question),
                               QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No) == QMessageBox::Yes;
}

void WidgetPrompt::ShowMessage(const std::string& text) {
  QMessageBox::information(parent_, QApplication::applicationName(), Q(text));
}

std::optional<std::string> WidgetPrompt::PickOpenFile(const FilePick& pick) {
  // The preselected filter is passed by pointer, and the dialog may write the trader's choice back
  // into it; this method does not read it afterwards.
  QString chosenFilter = Q(DialogFilterAt(pick.filter, pick.filterIndex));
  return Chosen(QFileDialog::getOpenFileName(parent_, Q(pick.caption), StartPath(pick),
                                             Q(DialogFilter(pick.filter)), &chosenFilter));
}

std::optional<std::string> WidgetPrompt::PickSaveFile(const FilePick& pick) {
  QString chosenFilter = Q(DialogFilterAt(pick.filter, pick.filterIndex));
  return Chosen(QFileDialog::getSaveFileName(parent_, Q(pick.caption), StartPath(pick),
                                             Q(DialogFilter(pick.filter)), &chosenFilter));
}

std::optional<std::string> WidgetPrompt::PickFolder(const FilePick& pick) {
  return Chosen(QFileDialog::getExistingDirectory(parent_, Q(pick.caption), Q(pick.folder)));
}

}  // namespace varnelle
