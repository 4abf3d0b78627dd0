#pragma once

// Frames between the transaction library and the terminal on loopback. A frame is a
// 4-byte big-endian length of what follows, one type byte and the type's fields, numbers
// big-endian, the text (Windows-1251, no terminating zero) always last:
//   'S' terminal -> library: int32 event, int32 extended code, text
//   'T' library -> terminal: uint32 request, text (one transaction)
//   'R' terminal -> library: uint32 request, int32 result, int32 reply code,
//       uint32 TRANS_ID, uint64 order number, text
// On each accepted connection the terminal first sends 'S' 10 and then 'S' 8 or 9.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace varnelle::quiklink {

// Reply codes of 'R': the terminal took the transaction, or refused its content (the
// reason in the text). A text that is no transaction is answered with result 4 instead.
inline constexpr std::int32_t kReplyDone = 3;
inline constexpr std::int32_t kReplyRefused = 2;
inline constexpr std::uint32_t kMaxFrame = 64 * 1024;
// The terminal folder's file naming the loopback port the terminal listens on.
inline constexpr char kPortFileName[] = "trans2quik.port";

struct Status {
  std::int32_t event = 0;
  std::int32_t extendedCode = 0;
  std::string text;
};

struct Request {
  std::uint32_t id = 0;
  std::string text;
};

struct Reply {
  std::uint32_t id = 0;
  std::int32_t result = 0;
  std::int32_t replyCode = 0;
  std::uint32_t transId = 0;
  std::uint64_t orderNum = 0;
  std::string text;
};

class Writer {
 public:
  explicit Writer(char type) { bytes_.assign(4, '\0'), bytes_.push_back(type); }
  Writer& U32(std::uint32_t v) { return Put(v, 4); }
  Writer& I32(std::int32_t v) { return Put(static_cast<std::uint32_t>(v), 4); }
  Writer& U64(std::uint64_t v) { return Put(v, 8); }
  Writer& Text(std::string_view text) {
    bytes_.append(text);
    return *this;
  }
  // The finished frame with its length in front.
  std::string Bytes() const {
    std::string out = bytes_;
    const std::uint32_t length = static_cast<std::uint32_t>(out.size() - 4);
    for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((length >> (8 * (3 - i))) & 0xFF);
    return out;
  }

 private:
  Writer& Put(std::uint64_t v, int size) {
    for (int i = size - 1; i >= 0; --i) bytes_.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return *this;
  }
  std::string bytes_;
};

// Reads the fields of one frame body (type byte excluded); a short body reads as nothing.
class Reader {
 public:
  explicit Reader(std::string_view body) : body_(body) {}
  std::optional<std::uint64_t> Number(int size) {
    if (body_.size() < static_cast<std::size_t>(size)) return std::nullopt;
    std::uint64_t v = 0;
    for (int i = 0; i < size; ++i) v = (v << 8) | static_cast<unsigned char>(body_[i]);
    body_.remove_prefix(size);
    return v;
  }
  std::string Rest() { return std::string(body_); }

 private:
  std::string_view body_;
};

inline std::string StatusFrame(const Status& s) {
  return Writer('S').I32(s.event).I32(s.extendedCode).Text(s.text).Bytes();
}
inline std::string RequestFrame(const Request& r) {
  return Writer('T').U32(r.id).Text(r.text).Bytes();
}
inline std::string ReplyFrame(const Reply& r) {
  return Writer('R')
      .U32(r.id)
      .I32(r.result)
      .I32(r.replyCode)
      .U32(r.transId)
      .U64(r.orderNum)
      .Text(r.text)
      .Bytes();
}

inline std::optional<Status> ParseStatus(std::string_view body) {
  Reader r(body);
  const auto event = r.Number(4), code = r.Number(4);
  if (!event || !code) return std::nullopt;
  return Status{static_cast<std::int32_t>(*event), static_cast<std::int32_t>(*code), r.Rest()};
}
inline std::optional<Request> ParseRequest(std::string_view body) {
  Reader r(body);
  const auto id = r.Number(4);
  if (!id) return std::nullopt;
  return Request{static_cast<std::uint32_t>(*id), r.Rest()};
}
inline std::optional<Reply> ParseReply(std::string_view body) {
  Reader r(body);
  const auto id = r.Number(4), result = r.Number(4), reply = r.Number(4), trans = r.Number(4),
             order = r.Number(8);
  if (!id || !result || !reply || !trans || !order) return std::nullopt;
  return Reply{static_cast<std::uint32_t>(*id),
               static_cast<std::int32_t>(*result),
               static_cast<std::int32_t>(*reply),
               static_cast<std::uint32_t>(*trans),
               *order,
               r.Rest()};
}

// Cuts whole frames off a stream: Next() gives (type, body) or nothing until more arrives.
class FrameSplitter {
 public:
  void Append(std::string_view bytes) { buffer_.append(bytes); }
  // False once a frame claims more than kMaxFrame: the peer is not speaking this protocol.
  bool Valid() const { return valid_; }
  std::optional<std::pair<char, std::string>> Next() {
    if (!valid_ || buffer_.size() < 4) return std::nullopt;
    std::uint32_t length = 0;
    for (int i = 0; i < 4; ++i) length = (length << 8) | static_cast<unsigned char>(buffer_[i]);
    if (length == 0 || length > kMaxFrame) {
      valid_ = false;
      return std::nullopt;
    }
    if (buffer_.size() < 4 + length) return std::nullopt;
    std::pair<char, std::string> frame{buffer_[4], buffer_.substr(5, length - 1)};
    buffer_.erase(0, 4 + length);
    return frame;
  }

 private:
  std::string buffer_;
  bool valid_ = true;
};

}  // namespace varnelle::quiklink
