/*
 * Checks the wire codec on its own. FrameReader must cut the same frames out of a stream however
 * the stream is split, and must stay broken once it meets an oversized or zero-length frame. The
 * Parse functions must cut over-long names to kMaxName and reject bodies whose counts run past
 * their end. Each test builds bytes with the Encode functions, feeds them to a fresh reader and
 * reads frames with Next until it stops returning Frame.
 */
#include "PokeProtocol.h"

#include <gtest/gtest.h>

namespace varnelle::poke {
namespace {

TEST(FrameReader, CutsFramesFromAnyChunking) {
  const std::string stream = EncodeHello("Varnelle", "secret") + EncodeFrame(kPing, "") +
                             EncodePoke("[Book]Desc_1", "R1C1:R2C18", std::string(1000, 'x'));
  // Chunk sizes run from one byte, which splits every length field, to 5000, which is more than
  // the whole stream and so delivers it in a single Feed.
  for (std::size_t chunk : {1u, 3u, 7u, 64u, 5000u}) {
    FrameReader reader;
    std::vector<std::uint8_t> kinds;
    std::string pokeData;
    for (std::size_t at = 0; at < stream.size(); at += chunk) {
      reader.Feed(std::string_view(stream).substr(at, chunk));
      FrameView f;
      // Next is drained after every Feed, because one chunk may complete several frames or none at
      // all.
      while (reader.Next(f) == FrameReader::State::Frame) {
        kinds.push_back(f.kind);
        if (f.kind == kPoke) pokeData = std::string(ParsePoke(f.body)->data);
      }
    }
    EXPECT_EQ(kinds, (std::vector<std::uint8_t>{kHello, kPing, kPoke})) << chunk;
    EXPECT_EQ(pokeData, std::string(1000, 'x')) << chunk;
    // Nothing may stay buffered after the last frame, whatever the chunking.
    EXPECT_EQ(reader.Buffered(), 0u);
  }
}

TEST(FrameReader, OversizedOrKindlessFrameBreaksTheStreamForGood) {
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {{"over the limit", std::string("\x01\x00\x00\x01\x02", 5)},
               {"length zero", std::string("\x00\x00\x00\x00", 4)}};
  for (const auto& c : cases) {
    FrameReader reader;
    reader.Feed(c.bytes);
    FrameView f;
    EXPECT_EQ(reader.Next(f), FrameReader::State::Broken) << c.name;
    // A well-formed frame fed after the fault must not bring the reader back.
    reader.Feed(EncodeFrame(kPing, ""));
    EXPECT_EQ(reader.Next(f), FrameReader::State::Broken) << c.name;
  }
}

TEST(ParsePoke, CutsLongNamesAndRefusesCountsPastTheBody) {
  const std::string longTopic(300, 't');
  FrameReader reader;
  reader.Feed(EncodePoke(longTopic, "R1C1:R1C1", "data"));
  FrameView f;
  ASSERT_EQ(reader.Next(f), FrameReader::State::Frame);
  const auto poke = ParsePoke(f.body);
  ASSERT_TRUE(poke);
  EXPECT_EQ(poke->topic.size(), kMaxName);
  EXPECT_EQ(poke->item, "R1C1:R1C1");
  EXPECT_EQ(poke->data, "data");

  // A name count larger than the bytes that follow it must make the parse fail rather than read
  // on.
  EXPECT_FALSE(
      ParsePoke(std::string("\x05\x00"
                            "ab",
                            4)));
  EXPECT_FALSE(
      ParsePoke(std::string("\x01\x00"
                            "a\x09\x00"
                            "R1",
                            7)));
  EXPECT_FALSE(
      ParseHello(std::string("\x02\x00"
                             "ab\x01",
                             5)));
  EXPECT_FALSE(ParseStatus("abc"));
}

TEST(ParseWanted, ReadsBackTheTopicAndRefusesAnythingElse) {
  FrameReader reader;
  reader.Feed(EncodeWanted(std::string(300, 't')) + EncodeWanted("[Book]Desc_1"));
  FrameView f;
  ASSERT_EQ(reader.Next(f), FrameReader::State::Frame);
  EXPECT_EQ(f.kind, kWanted);
  EXPECT_EQ(ParseWanted(f.body), std::string(kMaxName, 't'));
  ASSERT_EQ(reader.Next(f), FrameReader::State::Frame);
  EXPECT_EQ(ParseWanted(f.body), "[Book]Desc_1");
  EXPECT_FALSE(ParseWanted(std::string("\x05\x00" "ab", 4)));
  EXPECT_FALSE(ParseWanted(std::string("\x01\x00" "ab", 4)));  // more than the topic
}

}  // namespace
}  // namespace varnelle::poke
