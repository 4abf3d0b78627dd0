#include "InstrumentManager.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QTabWidget>
#include <algorithm>
#include <filesystem>

#include "Errors.h"
#include "MainForm.h"
#include "StrategyFrame.h"
#include "StrategyItem.h"
#include "TextFile.h"
#include "ThemeManager.h"

namespace varnelle {

namespace {

constexpr const char* kOpenError = "Ошибка при открытии инструмент с конфигурацией ";
// The tab's own close button follows the caption; the blanks keep the two apart.
constexpr const char* kCaptionGap = "        ";

bool IsFile(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::is_regular_file(path, ignored);
}

bool IsFolder(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::is_directory(path, ignored);
}

bool HasIniExtension(const std::filesystem::path& file) {
  std::string ext = file.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".ini";
}

// A settings file without a workbook still needs a tab the trader can tell apart.
std::string DisplayName(const TStrategyItem& card, const std::string& file) {
  const std::string& workBook = card.GetSettings()->Values().WorkBook;
  return workBook.empty() ? std::filesystem::path(file).stem().string() : workBook;
}

class WaitCursor {
 public:
  WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace

std::string InstrumentBaseFolder(const std::string& programFolder, const std::string& userFolder) {
  const QFileInfo program(QString::fromStdString(programFolder));
  return program.isDir() && program.isWritable() ? programFolder : userFolder;
}

TInstrumentManager::TInstrumentManager(TMainForm& form, std::string baseFolder)
    : FMainForm(form), baseFolder_(std::move(baseFolder)) {}

void TInstrumentManager::Open() {
  FilePick pick{"Открыть", "Настройки опционных портфелей|*.ini", "", ""};
  if (IsFolder(ConfFolder())) pick.folder = ConfFolder();
  const std::optional<std::string> file = FMainForm.GetPrompt().PickOpenFile(pick);
  if (!file) return;
  if (IsConfigOpened(*file)) {
    FMainForm.GetPrompt().ShowMessage(kAlreadyOpen);
    return;
  }
  std::string error;
  {
    WaitCursor busy;
    error = OpenCard(*file);
  }
  if (!error.empty()) {
    FMainForm.GetPrompt().ShowMessage(error);
    return;
  }
  WriteOpenList();
}

void TInstrumentManager::OpenAll() {
  for (const std::string& file : Candidates()) {
    if (!IsFile(file)) {
      FMainForm.LogMsg(kOpenError + file);
    } else if (IsConfigOpened(file)) {
      FMainForm.LogMsg("Инструмент с конфигурацией " + file + " уже открыт!");
    } else {
      OpenCard(file);
    }
  }
  if (FMainForm.CardPanel()->count() > 0) FMainForm.CardPanel()->setCurrentIndex(0);
}

// A card that fails to open leaves no tab and no entry behind: tabs, cards and the open
// list stay in step, and its file stays on the open list file for the next start.
std::string TInstrumentManager::OpenCard(const std::string& file) {
  const int k = ++FItemCounter;
  const QString pageName = QString("page_%1").arg(k);
  std::unique_ptr<TStrategyItem> card;
  try {
    card = std::make_unique<TStrategyItem>(FMainForm);
    card->Init(pageName.toStdString(), file);
  } catch (const std::exception& e) {
    const std::string error = kOpenError + file + ": " + e.what();
    FMainForm.LogMsg(error);
    return error;
  }
  QTabWidget* panel = FMainForm.CardPanel();
  // The card's grids and charts take the colours of the style in force, now and after a change.
  auto* page = new TStrategyFrame(*card, panel, [] { return TThemeManager::GetCardColors(); });
  page->setObjectName(pageName);
  const QString caption = QString::fromStdString(DisplayName(*card, file) + kCaptionGap);
  card->Activate();
  // The map grows first: adding the first tab already reports it as the active one.
  FMainForm.StrategyMap().push_back(std::move(card));
  FStrategyItemsList.push_back(file);
  panel->setCurrentIndex(panel->addTab(page, caption));
  return {};
}

void TInstrumentManager::Save() {
  const int index = FMainForm.CardPanel()->currentIndex();
  if (index < 0 || FMainForm.StrategyMap().empty()) return;
  SaveCard(*FMainForm.StrategyMap()[index]);
}

void TInstrumentManager::SaveAll() {
  for (const auto& card : FMainForm.StrategyMap()) SaveCard(*card);
}

void TInstrumentManager::SaveCard(TStrategyItem& card) {
  card.SaveGridsColWidth();
  for (const std::string& problem : card.GetSettings()->SaveSettings()) FMainForm.LogMsg(problem);
  // An inert card (no working folder) has no strategy folder to write into.
  if (!card.IsApplicationLoaded()) return;
  try {
    card.GetStrategyManager()->SavePortfelToFile(card.GridPortfel(), card.GetActiveTraderId());
  } catch (const std::exception& e) {
    FMainForm.LogMsg(std::string("Ошибка при сохранении портфеля: ") + e.what());
  }
}

void TInstrumentManager::Close() {
  const int index = FMainForm.CardPanel()->currentIndex();
  if (index < 0 || FMainForm.StrategyMap().empty()) return;
  if (!FMainForm.GetPrompt().AskYesNo(kCloseQuestion)) return;
  CloseCard(index);
  WriteOpenList();
}

void TInstrumentManager::CloseAll() {
  while (!FMainForm.StrategyMap().empty())
    CloseCard(std::max(FMainForm.CardPanel()->currentIndex(), 0));
}

void TInstrumentManager::CloseLastToFirst() {
  while (!FMainForm.StrategyMap().empty())
    CloseCard(static_cast<int>(FMainForm.StrategyMap().size()) - 1);
}

void TInstrumentManager::OnCardTabClose(int index) {
  if (index < 0 || index >= static_cast<int>(FMainForm.StrategyMap().size())) return;
  CloseCard(index);
  WriteOpenList();
}

void TInstrumentManager::CloseCard(int index) {
  auto& map = FMainForm.StrategyMap();
  std::unique_ptr<TStrategyItem> card = std::move(map[index]);
  map.erase(map.begin() + index);
  const std::string file = card->GetSettings()->FileName();
  try {
    card->Close();
  } catch (const std::exception& e) {
    FMainForm.LogMsg("Ошибка при закрытии инструмента " + file + ": " + e.what());
  }
  DeleteUnitListItem(file);
  QTabWidget* panel = FMainForm.CardPanel();
  QWidget* page = panel->widget(index);
  panel->removeTab(index);
  delete page;  // the card's window goes before the card it shows
  FMainForm.CardPanelChange(panel->currentIndex());
}

void TInstrumentManager::RemoveStaleFiles() {
  if (!IsFolder(SettingsFolder())) return;
  for (const std::string& file : RemoveStaleTemporaryFiles(SettingsFolder()))
    FMainForm.LogMsg("Удалён временный файл прерванной записи \"" + file + "\"");
}

void TInstrumentManager::DeleteUnitListItem(const std::string& configFileName) {
  const auto found =
      std::find(FStrategyItemsList.begin(), FStrategyItemsList.end(), configFileName);
  if (found != FStrategyItemsList.end()) FStrategyItemsList.erase(found);
}

bool TInstrumentManager::IsConfigOpened(const std::string& fileName) const {
  return std::find(FStrategyItemsList.begin(), FStrategyItemsList.end(), fileName) !=
         FStrategyItemsList.end();
}

bool TInstrumentManager::SettingFileExists() const {
  return IsFile(SettingFilePath());
}

// The open-list file's lines, or, when it says nothing, every settings file in "conf" by
// name, so the order does not depend on the file system.
std::vector<std::string> TInstrumentManager::Candidates() const {
  std::vector<std::string> files;
  if (SettingFileExists()) {
    try {
      const DecodedText read = ReadDecodedTextFile(SettingFilePath());
      for (const std::string& line : SplitLines(read.text))
        if (!line.empty()) files.push_back(line);
      // The list is written again as cards open and close: what it lost is kept aside.
      if (read.doubtfulBytes > 0)
        FMainForm.LogMsg(
            DamagedCopyText(SettingFilePath(), read.doubtfulBytes,
                            KeepDamagedCopy(SettingFilePath(), FMainForm.GetClock().Now())));
    } catch (const FileError& e) {
      FMainForm.LogMsg(e.what());
    }
  }
  if (!files.empty()) return files;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(ConfFolder(), error))
    if (entry.is_regular_file() && HasIniExtension(entry.path()))
      files.push_back(entry.path().string());
  if (error) FMainForm.LogMsg("Не удалось прочитать папку настроек " + ConfFolder());
  std::sort(files.begin(), files.end());
  return files;
}

void TInstrumentManager::WriteOpenList() {
  if (!IsFolder(SettingsFolder())) return;
  std::string text;
  for (const std::string& file : FStrategyItemsList) text += file + "\r\n";
  try {
    WriteFileAtomically(SettingFilePath(), text);
  } catch (const FileError& e) {
    FMainForm.LogMsg(e.what());
  }
}

}  // namespace varnelle
