/*
 * Sends the transactions queued in log_, one per timer tick, to the virtual exchange, through the
 * terminal's gateway or by appending to the terminal's transaction file, as simulationMode_ and
 * params_.Mode choose. A row waits while its column 2 is kStateActive and its column 0 holds text.
 * SendRow marks it passed on success, counts refusals in refusals_ and fails it after
 * kSendAttempts; a Wait result leaves it queued without counting. Once the desk is halted,
 * HeldByHalt fails queued new orders.
 */
#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>

#include "DeskHalt.h"
#include "TextEncoding.h"
#include "TransanctionManager.h"

namespace varnelle {

void TTransanctionManager::OnSendTimer() {
  // Guards against reentry while a send runs. The catch below clears the guard before rethrowing,
  // so one error does not block later ticks.
  if (processing_) return;
  if (!(simulationMode_ ? initCalled_ : initStatus_)) return;
  processing_ = true;
  try {
    for (int row = 0; row < log_.RowCount(); ++row) {
      if (log_.Cell(2, row) != kStateActive || log_.Cell(0, row).empty()) continue;
      if (HeldByHalt(row)) continue;
      SendRow(row);
      // Stops after the first row sent, so rows leave in queue order. Rows failed by the halt are
      // skipped and the scan goes on past them.
      break;
    }
  } catch (...) {
    processing_ = false;
    throw;
  }
  processing_ = false;
}

// A new order queued before "Стоп всё" but not yet sent must not leave after it: the halt
// fails it here, while removals queued with it go on.
bool TTransanctionManager::HeldByHalt(int row) {
  const std::string text = log_.Cell(0, row);
  if (!ProcessDeskHalt().Halted() || text.find("ACTION=NEW_ORDER") == std::string::npos)
    return false;
  log_.SetCell(2, row, kStateFailed);
  refusals_.erase(row);
  Log("Транзанкция не отправлена (торговля остановлена): " + text);
  Journal("Не отправлено, торговля остановлена: " + text);
  return true;
}

void TTransanctionManager::SendRow(int row) {
  const std::string text = log_.Cell(0, row);
  SendResult result = SendResult::Wait;
  if (simulationMode_) {
    try {
      result = VirtualTransanction(text) ? SendResult::Sent : SendResult::Refused;
    } catch (const std::exception& error) {
      Log(std::string("Ошибка виртуальной биржи: ") + error.what());
      result = SendResult::Refused;
    }
    // Setting the count to kSendAttempts makes the increment below pass it, so a virtual refusal
    // fails the row at once rather than being retried.
    if (result == SendResult::Refused) refusals_[row] = kSendAttempts;
  } else if (params_.Mode == TTransanctionManagerMode::pQuikApi) {
    result = SendThroughGateway(text);
  } else {
    result = AppendToFile(log_.Cell(1, row), text);
  }
  if (result == SendResult::Sent) {
    log_.SetCell(2, row, kStatePassed);
    refusals_.erase(row);
  } else if (result == SendResult::Refused && ++refusals_[row] >= kSendAttempts) {
    // One row refused for good must not hold back every order queued after it.
    log_.SetCell(2, row, kStateFailed);
    refusals_.erase(row);
    Log("Транзанкция не принята и снята с отправки: " + text);
    Journal("Не отправлено: " + text);
  }
}

TTransanctionManager::SendResult TTransanctionManager::SendThroughGateway(const std::string& text) {
  TerminalGateway* gateway = host_.CreateQuik();
  if (gateway == nullptr || !gateway->GetConnected() || !gateway->GetQuikConnected())
    return SendResult::Wait;
  std::string line = text;
  // Line breaks become blanks, so the gateway receives the transaction as a single line.
  std::replace(line.begin(), line.end(), '\r', ' ');
  std::replace(line.begin(), line.end(), '\n', ' ');
  Journal("В терминал: " + line);
  int result = 0;
  try {
    result = gateway->SendASyncTransaction(line);
  } catch (const std::exception& error) {
    Log(std::string("Ошибка при отправке транзанкции: ") + error.what());
    return SendResult::Refused;
  }
  // A nonzero return from the library is a refusal, and SendRow counts it toward kSendAttempts.
  if (result != 0) {
    Log("Ошибка при отправке транзанкции: " + std::to_string(gateway->LastErrorCode()) + " " +
        gateway->LastErrorMsg());
    Journal("Отказ библиотеки " + std::to_string(result) + ": " + line);
    return SendResult::Refused;
  }
  Log("Успешно отправлена транзанкция");
  return SendResult::Sent;
}

namespace {

// The file's first three bytes and its last one: the encoding the terminal chose, and
// whether its last line is ended.
struct FileEnds {
  bool utf8Bom = false;
  bool needsBreak = false;
};

FileEnds ReadEnds(const std::string& path) {
  FileEnds ends;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return ends;
  unsigned char head[3] = {0, 0, 0};
  const std::size_t got = std::fread(head, 1, 3, file);
  ends.utf8Bom = got == 3 && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF;
  if (got > 0 && std::fseek(file, -1, SEEK_END) == 0) {
    const int last = std::fgetc(file);
    // A file holding only the BOM has its last byte at offset 2, so ftell gives 3 and no break is
    // added. An empty file (got is 0) gets none either.
    ends.needsBreak = last != '\n' && !(ends.utf8Bom && std::ftell(file) == 3);
  }
  std::fclose(file);
  return ends;
}

}  // namespace

TTransanctionManager::SendResult TTransanctionManager::AppendToFile(const std::string& path,
                                                                    const std::string& text) {
  std::error_code ignored;
  // A missing file returns Wait, not Refused, so the row stays queued and uncounted until the file
  // exists.
  if (!std::filesystem::exists(path, ignored)) return SendResult::Wait;
  // Appended only: the terminal reads and writes this file too, and what it wrote stays.
  const FileEnds ends = ReadEnds(path);
  const std::string line =
      (ends.needsBreak ? "\r\n" : "") + (ends.utf8Bom ? text : Utf8ToCp1251(text)) + "\r\n";
  std::FILE* file = std::fopen(path.c_str(), "ab");
  bool written = file != nullptr;
  if (file != nullptr) {
    written = std::fwrite(line.data(), 1, line.size(), file) == line.size();
    written = std::fclose(file) == 0 && written;
  }
  if (!written) {
    Log("Ошибка записи в файл транзанкций: " + path);
    return SendResult::Wait;
  }
  Journal("В файл: " + text);
  return SendResult::Sent;
}

}  // namespace varnelle
