#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "ArchiveMinuteGate.h"
#include "Clock.h"
#include "IVBuffer.h"
#include "OptionBoardHost.h"
#include "StringGrid.h"
#include "XlTable.h"

namespace varnelle {

// Strike x 1000 in its shortest text followed by the day and month of the expiration text
// (dd.mm.yyyy): 130000 and 15.06.2024 give 1300000001506, so keys ascend by strike, then
// day and month. Throws ConvertError when strike x 1000 is not a whole number.
std::int64_t OptionDescKey(double strike, std::string_view expDateStr);

// The option board of one strategy card: takes the terminal's board blocks, keeps a line
// per strike and expiration, mirrors them sorted into the card's board grid, and once a
// minute in session archives the board and the at-the-money volatility.
class TOptionDescDdeFeed {
 public:
  static constexpr std::chrono::milliseconds kMainTimerInterval{1000};

  TOptionDescDdeFeed(StringGrid& board, std::string tableName);
  TOptionDescDdeFeed(const TOptionDescDdeFeed&) = delete;
  TOptionDescDdeFeed& operator=(const TOptionDescDdeFeed&) = delete;

  // Starts the feed's timer on the card's clock; it stops when the feed goes. When it
  // records the volatility, the day's file recorded before (a restart in the session) is
  // taken into the buffer, so that the file only grows within the day.
  void Init(OptionBoardHost* host, bool calculateIVolaty);

  // A changed block of the terminal's board table. Never throws: a cell that does not
  // convert stops the block with a log line, keeping the lines taken before it.
  void OnUpdate(const std::string& topic, const TVariantTable& newCells, const TRect& newAddr);

  // The timer's handler, once a second: archives the board and records the volatility at
  // each session minute.
  void TimerMainTimer();
  // Board snapshot and the day's volatility file of the minute `present`. Throws FileError.
  void SaveBufferData(DateTime present);

  void ClearDdeBuffer(int startRow);
  void RemoveAll();
  // Removes the line shown in the grid's selected row.
  void RemoveCurrentRow();

  // 0 gives the newest value, 0 < index < count the index-th from the oldest; else 0.
  double GetIVolatyValueByIndex(int index) const;
  double GetIVolatyValueByKey(const std::string& key) const;  // key yyyymmddThhnn00

  const TOptionBoard& GetOptionData() const { return FOptionData; }
  bool GetCalculateIVolaty() const { return FCalculateIVolaty; }
  const std::map<std::string, TIVBufferRec>& GetIVBuffer() const { return IVBuffer.Entries(); }
  bool IsDdeInit() const { return DdeInit; }
  const std::string& GetTableName() const { return TableName; }

 private:
  void ApplyBlock(const TVariantTable& cells, const TRect& addr);
  void StoreLine(const TOptionDescItem& line);
  void WriteTitle(int col, const Variant& cell);
  void WriteItem(const TOptionDescItem& item, int row);
  void RebuildRows();
  int NextBoardRow();
  void ArchiveMinute(DateTime minute);
  void LoadDayVolatility();
  void Log(const std::string& text) const;

  StringGrid& DdeBuffer;
  std::string TableName;
  OptionBoardHost* host_ = nullptr;
  TOptionBoard FOptionData;
  bool FCalculateIVolaty = false;
  bool DdeInit = false;
  DateTime DtOptDescDde{};
  ArchiveMinuteGate archiveGate_{"Доски опционов корректно инициализированы"};
  TIVBuffer IVBuffer;
  std::string keptDay_;   // yyyymmdd whose volatility file could not be read nor kept aside
  ClockTimer FMainTimer;  // last, so that it stops before anything it reads goes
};

}  // namespace varnelle
