/*
 * Keeps a card's events as a Qt table model. Entries are appended oldest first to a deque and read
 * back reversed, so row 0 is the newest. Message bytes are copied into fixed 1 MiB chunks
 * addressed by one running offset, and each type text is kept once and referred to by index. Add
 * cuts type and message to their character limits before storing, which keeps every message inside
 * one chunk.
 */
#include "EventLog.h"

#include <cstring>

namespace varnelle {

namespace {
constexpr std::size_t kChunkBytes = std::size_t{1} << 20;
// A message of 1000 characters takes at most 4000 bytes, so it never spans two chunks.
static_assert(EventLog::kMaxMessageCharacters * 4 < kChunkBytes);

QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
}  // namespace

std::string_view FirstCharacters(std::string_view text, std::size_t count) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // UTF-8 continuation bytes look like 10xxxxxx; any other byte starts a character. Example:
    // "añb" with count 2: characters start at bytes 0, 1 and 3, and the third start gives "añ".
    const bool starts = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
    if (starts && characters++ == count) return text.substr(0, i);
  }
  return text;
}

EventLog::EventLog(QObject* parent) : QAbstractTableModel(parent) {}

EventLog::~EventLog() = default;

void EventLog::Add(DateTime when, std::string_view type, std::string_view message) {
  message = FirstCharacters(message, kMaxMessageCharacters);
  const Entry entry{when.time_since_epoch().count(), Store(message),
                    static_cast<std::uint32_t>(message.size()), TypeIndex(type)};
  // Inserted as row 0 for the view, since the newest event is shown on top though it is stored at
  // the back.
  beginInsertRows({}, 0, 0);
  entries_.push_back(entry);
  endInsertRows();
}

std::uint32_t EventLog::TypeIndex(std::string_view type) {
  const std::string key(FirstCharacters(type, kMaxTypeCharacters));
  // A known type returns its index; a new one gets the next index in types_.
  const auto [it, added] = typeIndex_.try_emplace(key, static_cast<std::uint32_t>(types_.size()));
  if (added) types_.push_back(key);
  return it->second;
}

std::uint64_t EventLog::Store(std::string_view message) {
  // A message that does not fit the chunk's remaining bytes starts a new chunk, leaving the rest
  // unused, so EventMessage can read it as one piece. Chunks never move, so returned views stay
  // valid while the log lives.
  if (chunks_.empty() || chunkUsed_ + message.size() > kChunkBytes) {
    chunks_.push_back(std::make_unique<char[]>(kChunkBytes));
    chunkUsed_ = 0;
  }
  std::memcpy(chunks_.back().get() + chunkUsed_, message.data(), message.size());
  // Example: the third chunk with 100 bytes used gives offset 2 × 1048576 + 100; EventMessage
  // divides it back into chunk and position.
  const std::uint64_t offset = (chunks_.size() - 1) * kChunkBytes + chunkUsed_;
  chunkUsed_ += message.size();
  return offset;
}

DateTime EventLog::EventDate(int row) const {
  return DateTime{std::chrono::milliseconds(At(row).when)};
}

const std::string& EventLog::EventType(int row) const {
  return types_[At(row).type];
}

std::string_view EventLog::EventMessage(int row) const {
  const Entry& e = At(row);
  return {chunks_[e.offset / kChunkBytes].get() + e.offset % kChunkBytes, e.length};
}

int EventLog::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

int EventLog::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumnCount;
}

QVariant EventLog::data(const QModelIndex& index, int role) const {
  // Rows past the count, other roles and invalid indexes get an empty value.
  if (!index.isValid() || role != Qt::DisplayRole || index.row() >= rowCount()) return {};
  switch (index.column()) {
    case colEventDate:
      return QString::fromStdString(FormatDateTime(EventDate(index.row())));
    case colEventType:
      return QString::fromStdString(EventType(index.row()));
    case colEventMessage:
      return ToQString(EventMessage(index.row()));
    default:
      return {};
  }
}

QVariant EventLog::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
    return QAbstractTableModel::headerData(section, orientation, role);
  // The titles follow the Column enum's order.
  static const char* const kTitles[] = {"Дата и время", "Тип", "Сообщение"};
  return section >= 0 && section < kColumnCount ? QVariant(QString(kTitles[section])) : QVariant();
}

}  // namespace varnelle
