/*
 * Stands in for the host of the transaction manager. It answers the manager's questions from
 * public fields that a test sets, and it records what the manager reports so that a test can read
 * it back. The clock only moves when a test advances or sets it, so every timed step the manager
 * takes happens inside those calls. TerminalFolder prepares a terminal folder with an existing
 * trans file, TextFileParams gives the settings for text-file mode, and SplitLinesForTest cuts the
 * written file into transactions.
 */
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Clock.h"
#include "TempFolder.h"
#include "TransanctionHost.h"
#include "TransanctionManager.h"

namespace varnelle::test_support {

// The card and main window as far as the transaction manager sees them: a clock moved by
// hand, the log lines kept in order, quotes set by the test, real folders on disk.
class TransanctionTestHost : public TransanctionHost {
 public:
  // The clock starts at 05.03.2024 10:00:00. The journal tests count their timestamps and day
  // files from this moment: after a 200 ms step, for example, a line is stamped 10:00:00.200.
  TransanctionTestHost() : clock(MakeDateTime(MakeDate(2024, 3, 5), 10, 0, 0)) {}

  // The clock is mutable so that this const override can return a reference that can be changed.
  Clock& GetClock() const override { return clock; }
  // Sources and texts are pushed together, so the same index in both vectors refers to one
  // message.
  void LogMsg(const std::string& source, const std::string& text) override {
    logSources.push_back(source);
    log.push_back(text);
  }
  // A code the test did not quote comes back as the record of a code missing from the
  // loaded board: reset, without digits.
  TContractInfo ContractInfo(std::string_view SecCode) const override {
    auto found = contracts.find(std::string(SecCode));
    if (found != contracts.end()) return found->second;
    TContractInfo info;
    info.SecurityCode = SecCode;
    return info;
  }
  double PriceStep() const override { return priceStep; }
  bool SimulationMode() const override { return simulation; }
  // Returns whatever pointer the test stored, which is null unless a test sets it.
  TerminalGateway* CreateQuik() override { return gateway; }
  std::string QuikPath() const override { return quikPath; }
  void SetTerminalStatus(const TerminalStatusTexts& texts) override {
    // Only the texts present in the argument overwrite the stored ones; any status that is absent
    // keeps its earlier value.
    if (texts.QuikConnectionStatus) connectionStatus = *texts.QuikConnectionStatus;
    if (texts.ExternalTransanctionStatus) externalStatus = *texts.ExternalTransanctionStatus;
    if (texts.QuikMarketStatus) marketStatus = *texts.QuikMarketStatus;
  }
  std::string JournalFolder() const override { return journalFolder; }
  void OrdersChanged() override { ++ordersChanged; }
  TRiskLimits RiskLimits() const override { return limits; }
  // Each request is recorded as a (strategy, code) pair. Every request gets the same book back,
  // whatever is asked.
  TRiskBook RiskBook(int StrategyId, std::string_view SecCode) override {
    bookAsked.emplace_back(StrategyId, std::string(SecCode));
    return book;
  }

  void Quote(const std::string& code, double bid, double ask) {
    // operator[] creates the entry when the code is missing. Quoting the same code again
    // overwrites bid and ask and leaves the other fields as they were.
    TContractInfo& info = contracts[code];
    info.SecurityCode = code;
    info.Bid = bid;
    info.Ask = ask;
  }
  bool Logged(const std::string& text) const {
    for (const std::string& line : log)
      if (line == text) return true;
    return false;
  }
  // rfind with position 0 succeeds only when the line begins with start.
  bool LoggedStarting(const std::string& start) const {
    for (const std::string& line : log)
      if (line.rfind(start, 0) == 0) return true;
    return false;
  }

  mutable ManualClock clock;
  std::vector<std::string> log;
  std::vector<std::string> logSources;
  std::map<std::string, TContractInfo> contracts;
  double priceStep = 1;
  bool simulation = false;
  TerminalGateway* gateway = nullptr;
  std::string quikPath;
  std::string connectionStatus, externalStatus, marketStatus;
  std::string journalFolder;
  int ordersChanged = 0;
  TRiskLimits limits;
  TRiskBook book;
  std::vector<std::pair<int, std::string>> bookAsked;
};

// A terminal folder with "tr_files/trans.tri" holding what the terminal already wrote.
struct TerminalFolder {
  TempFolder folder;
  std::string TransFile() const { return folder.File("tr_files/trans.tri"); }
  // The trans file is created here, empty by default, so it already exists before the manager is
  // initialised.
  explicit TerminalFolder(const std::string& written = "") {
    std::filesystem::create_directories(folder.Path() / "tr_files");
    folder.Write("tr_files/trans.tri", written);
  }
  std::string Path() const { return folder.Path().string(); }
};

inline TransanctionManagerParams TextFileParams(const std::string& path,
                                                const std::string& traderId = "Book1") {
  return {.Mode = TTransanctionManagerMode::pTextFile,
          .TerminalPath = path,
          .AllowTrade = true,
          .AllowTransanction = true,
          .AccountMicex = "",
          .AccountForts = "SPBFUT00abc",
          .Prefix = "RI",
          .TraderId = traderId};
}

inline std::vector<std::string> SplitLinesForTest(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Only text that ends in a CRLF becomes a line: "a\r\nb\r\n" gives {"a", "b"}, while "a\r\nb"
  // gives only {"a"}.
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

inline TContractInfo Contract(const std::string& code) {
  TContractInfo info;
  info.SecurityCode = code;
  return info;
}

}  // namespace varnelle::test_support
