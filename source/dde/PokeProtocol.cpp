/*
 * Frames the terminal protocol over a byte stream. FrameReader keeps received bytes in one string
 * with a start offset: Next consumes frames from the offset and Feed appends, compacting the
 * consumed prefix. The parsers read u16-prefixed fields from a frame body, and the encoders build
 * the same layouts, so EncodeHello and ParseHello, EncodePoke and ParsePoke, and EncodeWanted and
 * ParseWanted mirror each other.
 */
#include "PokeProtocol.h"

#include <algorithm>
#include <cstring>

namespace varnelle::poke {

namespace {

// memcpy reads from any byte offset without an unaligned access.
std::uint32_t U32(const char* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

std::uint16_t U16(const char* p) {
  std::uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

// Low byte first.
void AppendU16(std::string& out, std::uint16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}

// A u16-prefixed run of bytes at `pos`; nothing when it runs past the body.
std::optional<std::string_view> Counted(std::string_view body, std::size_t& pos) {
  // Callers keep pos within the body, so the subtraction cannot wrap. A 5-byte body whose u16 says
  // 4 leaves 3 bytes and fails.
  if (body.size() - pos < 2) return std::nullopt;
  const std::uint16_t n = U16(body.data() + pos);
  pos += 2;
  if (body.size() - pos < n) return std::nullopt;
  const std::string_view text = body.substr(pos, n);
  pos += n;
  return text;
}

void AppendCounted(std::string& out, std::string_view text) {
  // Cut to 65535 bytes so the length fits its u16 prefix.
  text = text.substr(0, 0xFFFF);
  AppendU16(out, static_cast<std::uint16_t>(text.size()));
  out += text;
}

}  // namespace

void FrameReader::Feed(std::string_view bytes) {
  if (broken_) return;
  // The consumed prefix is dropped once it is at least half the buffer, e.g. start 60 of 100
  // bytes. Views from Next point into buffer_, which is why they last only until the next Feed.
  if (start_ > 0 && start_ >= buffer_.size() / 2) {
    buffer_.erase(0, start_);
    start_ = 0;
  }
  buffer_ += bytes;
}

FrameReader::State FrameReader::Next(FrameView& frame) {
  if (broken_) return State::Broken;
  if (Buffered() < 4) return State::NeedMore;
  const std::uint32_t length = U32(buffer_.data() + start_);
  // A length of 0 would leave no kind byte.
  if (length == 0 || length > maxFrame_) {
    broken_ = true;
    return State::Broken;
  }
  if (Buffered() - 4 < length) return State::NeedMore;
  frame.kind = static_cast<std::uint8_t>(buffer_[start_ + 4]);
  // The body is the frame without its kind byte: length − 1 bytes.
  frame.body = std::string_view(buffer_).substr(start_ + 5, length - 1);
  start_ += 4 + length;
  return State::Frame;
}

std::optional<Hello> ParseHello(std::string_view body) {
  std::size_t pos = 0;
  const auto service = Counted(body, pos);
  if (!service) return std::nullopt;
  const auto token = Counted(body, pos);
  if (!token) return std::nullopt;
  return Hello{std::string(*service), std::string(*token)};
}

std::optional<Poke> ParsePoke(std::string_view body) {
  std::size_t pos = 0;
  const auto topic = Counted(body, pos);
  if (!topic) return std::nullopt;
  const auto item = Counted(body, pos);
  if (!item) return std::nullopt;
  // Topic and item are cut to kMaxName. Everything after them is the data block, which may be
  // empty.
  return Poke{topic->substr(0, kMaxName), item->substr(0, kMaxName), body.substr(pos)};
}

std::optional<std::uint16_t> ParseStatus(std::string_view body) {
  if (body.size() != 2) return std::nullopt;
  return U16(body.data());
}

std::optional<std::string_view> ParseWanted(std::string_view body) {
  std::size_t pos = 0;
  const auto topic = Counted(body, pos);
  // A WANTED body must end right after its topic.
  if (!topic || pos != body.size()) return std::nullopt;
  return topic;
}

std::string EncodeFrame(std::uint8_t kind, std::string_view body) {
  // The length counts the kind byte as well as the body.
  const auto length = static_cast<std::uint32_t>(body.size() + 1);
  std::string frame(4, '\0');
  std::memcpy(frame.data(), &length, 4);
  frame += static_cast<char>(kind);
  frame += body;
  return frame;
}

std::string EncodeHello(std::string_view service, std::string_view token) {
  std::string body;
  AppendCounted(body, service);
  AppendCounted(body, token);
  return EncodeFrame(kHello, body);
}

std::string EncodePoke(std::string_view topic, std::string_view item, std::string_view data) {
  std::string body;
  AppendCounted(body, topic);
  AppendCounted(body, item);
  body += data;
  return EncodeFrame(kPoke, body);
}

std::string EncodeStatus(std::uint8_t kind, std::uint16_t status) {
  std::string body;
  AppendU16(body, status);
  return EncodeFrame(kind, body);
}

std::string EncodeWanted(std::string_view topic) {
  std::string body;
  AppendCounted(body, topic.substr(0, kMaxName));
  return EncodeFrame(kWanted, body);
}

}  // namespace varnelle::poke
