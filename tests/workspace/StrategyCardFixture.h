/*
 * Builds a strategy card over real files in a temporary folder: CardTest writes the settings file,
 * the strategy list and portfolio files, then Open starts the card on them. TestOwner gives the
 * card a manual clock, a scripted prompt, status panels, terminal options and a table manager. The
 * board, candle and table helpers shape rows the way the terminal sends them, and Deliver hands
 * them to the table manager under a topic, where the card reads them.
 */
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CommonLibUnt.h"
#include "NumberFormat.h"
#include "ScriptedPrompt.h"
#include "StrategyItem.h"
#include "StrategyManager.h"
#include "TableManager.h"
#include "TempFolder.h"

// A strategy card opened from real files in a temporary folder, its tables arriving
// through a real table manager, on Monday 15.05.2034 12:44:30.
namespace varnelle::card_test {

using Row = std::vector<Variant>;
// The bracketed book name matches the default WorkBook "Книга" in CardFiles.
inline const std::string kBoardTopic = "[Книга]Desc_1";
inline const std::string kCandleTopic = "[Книга]CandleSeries";
// The expiry used by every board line and portfolio row.
inline const std::string kExpiry = "15.06.2034";
inline const DateTime kNow = MakeDateTime(MakeDate(2034, 5, 15), 12, 44, 30);

struct TestOwner : CardOwner {
  // The card keeps its timers on it through the owner's const interface.
  mutable ManualClock clock{kNow};
  test_support::ScriptedPrompt prompt;
  TTableManager tables{PokeServerConfig{"127.0.0.1", 0, ""}};
  // SetStatusPanel writes through at(), so an index outside 0 to 3 throws.
  std::array<std::string, 4> panels;
  std::string activePage = "RTS";
  // Stays -1 until the card reports a selection.
  int selectedId = -1;
  bool workingWeekend = false;
  TMarketSession session;  // 10:00-23:50, the main session ends 18:45

  Clock& GetClock() const override { return clock; }
  Prompt& GetPrompt() override { return prompt; }
  TTableManager& GetTableManager() override { return tables; }
  void SetStatusPanel(int index, const std::string& text) override { panels.at(index) = text; }
  std::string ActivePageName() const override { return activePage; }
  void SetSelectedStrategyId(int id) override { selectedId = id; }
  bool WorkingWeekend() const override { return workingWeekend; }
  TMarketSession GetMarketSession() const override { return session; }
  TTerminalOptions GetTerminalOptions() const override { return terminal; }
  // Returns the gateway the test stored, nullptr by default.
  TerminalGateway* CreateQuik() override { return gateway; }
  TQuikStatusTexts GetQuikStatus() const override { return quikStatus; }
  void SetQuikStatus(const TQuikStatusTexts& texts) override { quikStatus = texts; }

  TTerminalOptions terminal;  // "Авто-подключение" off unless a test turns it on
  TQuikStatusTexts quikStatus;
  TerminalGateway* gateway = nullptr;  // the test's, connected by it
};

// A board line as the terminal sends it: numbers as numbers, the date and codes as texts.
inline Row BoardLine(double strike, double callTeor, double putTeor, double vol) {
  // The strike as integer text builds the codes, so 95000 gives RI95000BF4 and RI95000BR4.
  const std::string s = FormatInt(static_cast<long long>(strike));
  // 18 cells, with the strike in column 6, the expiry in 13, vol in 14, and the call and put codes
  // in 16 and 17.
  return {callTeor - 10, callTeor + 10, callTeor,     callTeor, 1000.0,           5.0,
          strike,        putTeor - 10,  putTeor + 10, putTeor,  putTeor,          900.0,
          3.0,           kExpiry,       vol,          31.0,     "RI" + s + "BF4", "RI" + s + "BR4"};
}

inline Row BoardTitles() {
  Row titles;
  // One title per board column, from T0 on, for the header row.
  for (int c = 0; c < kBoardColumns; ++c) titles.emplace_back("T" + std::to_string(c));
  return titles;
}

inline std::vector<Row> Board() {
  // Strikes 95000 to 105000 match the FirstStrike and LastStrike that WriteSettings writes.
  return {BoardTitles(), BoardLine(95000, 6100, 1100, 22.5), BoardLine(100000, 3210, 3190, 20.5),
          BoardLine(105000, 1520, 6480, 21.1)};
}

// A minute candle: date yyyymmdd and time hhmmss as numbers, close in column 6.
inline Row Candle(double day, double hhmmss, double close) {
  // Columns 3 to 6 all take the close, and the last cell is close / 100.
  return {std::string("RIM4"), day, hhmmss, close, close, close, close, 0.0, close / 100};
}

inline TVariantTable Table(const std::vector<Row>& rows) {
  TVariantTable table;
  table.RowCount = static_cast<int>(rows.size());
  // The width comes from the first row, so rows must not be empty and every row should have that
  // width; cells are laid out row after row.
  table.ColCount = static_cast<int>(rows[0].size());
  for (const Row& row : rows) table.Cells.insert(table.Cells.end(), row.begin(), row.end());
  return table;
}

inline void Deliver(TTableManager& tables, const std::string& topic, const std::vector<Row>& rows) {
  const TVariantTable table = Table(rows);
  // The range covers the whole table from cell 0,0, header row included.
  tables.Deliver(topic, {0, 0, table.ColCount - 1, table.RowCount - 1}, table);
}

// What the card's files say; strategy "Дельта" takes part in the combined portfolio.
struct CardFiles {
  std::string workBook = "Книга";
  bool workingDir = true;
  bool startDde = true;      // "Запускать DDE-сервер автоматически"
  bool loadFromFile = true;  // "Загружать портфели автоматически"
  // The two lines differ only in the name and the fourth field.
  std::string list =
      "Общий|0,3|0,3|0|18.05.2034|0|1|0|0|1|5|15.06.2034|1|0|\r\n"
      "Дельта|0,3|0,3|1|18.05.2034|0|1|0|0|1|5|15.06.2034|1|0|\r\n";
  std::string archiveDir = "";  // "Директория с архивами"
};

class CardTest : public testing::Test {
 protected:
  std::string Folder() const { return folder.Path().string() + "/settings/data/"; }
  std::string File(const std::string& name) const { return Folder() + name; }

  void WriteSettings(const CardFiles& s) {
    std::filesystem::create_directories(Folder());
    // Lines end in CRLF; WorkingDir is empty when workingDir is false, and ArchiveDir is written
    // only when it is given.
    folder.Write("RTS.ini",
                 "[StrategySetting]\r\nWorkingDir=" + (s.workingDir ? folder.Path().string() : "") +
                     "\r\nDataFolder=data\r\nWorkBook=" + s.workBook +
                     "\r\nStartDde=" + (s.startDde ? "TRUE" : "FALSE") +
                     "\r\nOptPrefix=RI\r\nChartStep=250\r\n"
                     "Rate=0\r\nPriceStep=1\r\nFirstStrike=95000\r\n"
                     "LastStrike=105000\r\nStrikeStep=2500\r\nSaveToFile=TRUE\r\n"
                     "LoadFromFile=" +
                     (s.loadFromFile ? "TRUE" : "FALSE") +
                     "\r\nWhatIfDay=3\r\nHvVolatyOffset=0\r\n"
                     "BaseValue=100000\r\n" +
                     (s.archiveDir.empty() ? "" : "ArchiveDir=" + s.archiveDir + "\r\n"));
    // An empty list leaves no list file at all.
    if (!s.list.empty()) folder.Write("settings/data/PortfelList.txt", s.list);
  }

  // Rows of a portfolio file, columns 0 to 7 given, the executed quantity as planned.
  void WritePortfel(const std::string& name, const std::vector<std::vector<std::string>>& rows) {
    std::filesystem::create_directories(Folder());
    StringGrid grid(kPortfelColumns, static_cast<int>(rows.size()) + 1, 0, 1);
    SetGridColTitles(grid);
    for (std::size_t r = 0; r < rows.size(); ++r) {
      std::vector<std::string> cells = rows[r];
      // Padded to the full column count, which must exceed 18 for the writes below.
      cells.resize(kPortfelColumns);
      // Column 16 copies column 6, so the executed quantity equals the planned one; columns 17 and
      // 18 start at 0.
      cells[16] = cells[6];
      cells[17] = "0";
      cells[18] = "0";
      grid.SetRowCells(static_cast<int>(r) + 1, cells);
    }
    SaveStringGrid(grid, File(name));
  }

  void WriteDeltaPortfel() {
    WritePortfel("Дельта.txt",
                 {{"1", "Опцион", "Call", "100 000", kExpiry, "RI100000BF4", "10", "3000"},
                  {"1", "Опцион", "Put", "95 000", kExpiry, "RI95000BR4", "-5", "1200"},
                  {"1", "Фьючерс", "-", "-", kExpiry, "RIM4", "-3", "99 500"}});
  }

  void Open(const CardFiles& s = {}) {
    WriteSettings(s);
    // The card is named RTS and reads the settings file just written.
    card->Init("RTS", folder.File("RTS.ini"));
  }

  bool LogHas(const std::string& text) const {
    const EventLog& log = card->GetEventLog();
    // A message counts if it contains the text anywhere.
    for (int r = 0; r < log.rowCount(); ++r)
      if (log.EventMessage(r).find(text) != std::string_view::npos) return true;
    return false;
  }

  test_support::TempFolder folder;
  TestOwner owner;
  // Declared after owner, so the card, which is built with the owner, is destroyed first.
  std::unique_ptr<TStrategyItem> card = std::make_unique<TStrategyItem>(owner);
};

}  // namespace varnelle::card_test
