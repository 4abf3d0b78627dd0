#pragma once

#include <QAbstractTableModel>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "DateTime.h"

namespace varnelle {

// A card's event log: time, type and message of every event, newest on top. It grows for the
// life of the card, so a line costs its message bytes plus 24: messages sit in one chunked
// store, types are kept once.
class EventLog : public QAbstractTableModel {
 public:
  enum Column { colEventDate, colEventType, colEventMessage, kColumnCount };
  static constexpr std::size_t kMaxTypeCharacters = 250;
  static constexpr std::size_t kMaxMessageCharacters = 1000;

  explicit EventLog(QObject* parent = nullptr);
  ~EventLog() override;

  // Longer types and messages are cut to their limits (in characters, not bytes).
  void Add(DateTime when, std::string_view type, std::string_view message);

  // Row 0 is the newest event.
  DateTime EventDate(int row) const;
  const std::string& EventType(int row) const;
  std::string_view EventMessage(int row) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

 private:
  struct Entry {
    std::int64_t when;     // milliseconds
    std::uint64_t offset;  // in the message store
    std::uint32_t length;
    std::uint32_t type;
  };
  const Entry& At(int row) const { return entries_[entries_.size() - 1 - row]; }
  std::uint32_t TypeIndex(std::string_view type);
  std::uint64_t Store(std::string_view message);

  std::deque<Entry> entries_;  // oldest first
  std::vector<std::unique_ptr<char[]>> chunks_;
  std::size_t chunkUsed_ = 0;
  std::vector<std::string> types_;
  std::unordered_map<std::string, std::uint32_t> typeIndex_;
};

// Cuts a UTF-8 text after `count` characters.
std::string_view FirstCharacters(std::string_view text, std::size_t count);

}  // namespace varnelle
