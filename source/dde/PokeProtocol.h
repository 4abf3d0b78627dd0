#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace varnelle::poke {

// The terminal side reaches the workstation over TCP with frames
//   u32 len | u8 kind | body          (little-endian; len counts kind and body)
// HELLO carries the service name and an access token, POKE a table block with its topic
// and item, PING nothing. Names travel in Windows-1251. The service itself sends, besides
// the replies, WANTED with a topic that has just gained a subscriber: the terminal side
// then pokes that table whole, as a terminal does when its export starts, since a
// subscriber that joins a running export would otherwise see only the changed rows. It
// wants no reply; a terminal side that does not know it may ignore it.

constexpr std::uint32_t kMaxFrame = 16u << 20;
// Until a HELLO is accepted only a frame this small is read: the HELLO itself needs less,
// and nobody unknown gets a large buffer.
constexpr std::uint32_t kMaxHelloFrame = 4u << 10;
constexpr std::size_t kMaxName = 255;  // longer topics and items are cut

enum Kind : std::uint8_t {
  kHello = 0x01,
  kPoke = 0x02,
  kPing = 0x03,
  kWanted = 0x04,
  kHelloReply = 0x81,
  kPokeReply = 0x82,
  kPingReply = 0x83,
};

constexpr std::uint16_t kHelloAccepted = 1;
constexpr std::uint16_t kHelloRefused = 0;
constexpr std::uint16_t kPokeAcknowledged = 0x8000;
constexpr std::uint16_t kPokeNotProcessed = 0;

struct FrameView {
  std::uint8_t kind = 0;
  std::string_view body;
};

// Cuts a byte stream into frames. A frame view stays valid until the next Feed.
class FrameReader {
 public:
  enum class State { Frame, NeedMore, Broken };

  void Feed(std::string_view bytes);
  // Broken: a frame longer than the limit or without a kind byte; the stream cannot be
  // resynchronised and the reader stays broken.
  State Next(FrameView& frame);
  std::size_t Buffered() const { return buffer_.size() - start_; }
  // The longest frame taken from now on (at most kMaxFrame).
  void SetMaxFrame(std::uint32_t length) { maxFrame_ = std::min(length, kMaxFrame); }
  std::uint32_t MaxFrame() const { return maxFrame_; }

 private:
  std::string buffer_;
  std::size_t start_ = 0;
  std::uint32_t maxFrame_ = kMaxFrame;
  bool broken_ = false;
};

struct Hello {
  std::string service;  // Windows-1251 bytes, as sent
  std::string token;
};
std::optional<Hello> ParseHello(std::string_view body);

struct Poke {
  std::string_view topic;  // Windows-1251, at most kMaxName bytes
  std::string_view item;
  std::string_view data;  // the XlTable block
};
std::optional<Poke> ParsePoke(std::string_view body);

std::optional<std::uint16_t> ParseStatus(std::string_view body);
// The topic of a WANTED body (Windows-1251).
std::optional<std::string_view> ParseWanted(std::string_view body);

std::string EncodeFrame(std::uint8_t kind, std::string_view body);
std::string EncodeHello(std::string_view service, std::string_view token);
std::string EncodePoke(std::string_view topic, std::string_view item, std::string_view data);
std::string EncodeStatus(std::uint8_t kind, std::uint16_t status);
std::string EncodeWanted(std::string_view topic);

}  // namespace varnelle::poke
