// libFuzzer target: any byte stream from a terminal-side connection, cut into chunks by its
// first byte, through the frame reader and every body parser.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "PokeProtocol.h"
#include "XlTable.h"

using namespace varnelle;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks a chunk size from 1 to 32: 0x45 gives 69 % 32 + 1 = 6.
  const std::size_t chunk = data[0] % 32 + 1;
  const std::string_view stream(reinterpret_cast<const char*>(data) + 1, size - 1);
  poke::FrameReader reader;
  // The high bit of the same byte runs the reader under the smaller hello limit.
  if (data[0] & 0x80) reader.SetMaxFrame(poke::kMaxHelloFrame);
  std::size_t framed = 0;
  for (std::size_t at = 0; at < stream.size(); at += chunk) {
    reader.Feed(stream.substr(at, chunk));
    poke::FrameView frame;
    while (reader.Next(frame) == poke::FrameReader::State::Frame) {
      // Each frame is counted as its body plus 5 bytes.
      framed += 5 + frame.body.size();
      (void)poke::ParseHello(frame.body);
      (void)poke::ParseStatus(frame.body);
      // A body plus one byte must fit within the reader's maximum frame.
      if (frame.body.size() + 1 > reader.MaxFrame()) std::abort();
      if (const auto topic = poke::ParseWanted(frame.body))
        if (topic->size() + 2 != frame.body.size()) std::abort();
      if (const auto poke = poke::ParsePoke(frame.body)) {
        if (poke->topic.size() > poke::kMaxName || poke->item.size() > poke::kMaxName) std::abort();
        (void)DecodeXlTable(poke->data);
        (void)ParseItemRect(poke->item);
      }
    }
  }
  // The bytes taken as frames plus those still buffered never exceed the bytes fed.
  if (framed + reader.Buffered() > stream.size()) std::abort();
  return 0;
}
