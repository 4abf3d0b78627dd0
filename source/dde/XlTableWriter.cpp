/*
 * Builds an XlTable block that DecodeXlTable can read. The constructor writes the table record
 * with the row and column counts, and each later call appends records. Each record is a two-byte
 * type, a two-byte payload length (low byte first) and the payload. Floats and Strings split long
 * inputs over several records so that no payload outgrows its 16-bit length.
 */
#include <algorithm>
#include <cstring>
#include <utility>

#include "TextEncoding.h"
#include "XlTable.h"

namespace varnelle {

namespace {

// The largest payload a record's 16-bit length field can state.
constexpr std::size_t kMaxPayload = 0xFFFF;

void AppendU16(std::string& out, std::uint16_t v) {
  // Low byte first, the order the decoder reads on its little-endian host.
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}

void AppendRecord(std::string& out, std::uint16_t type, std::string_view payload) {
  AppendU16(out, type);
  AppendU16(out, static_cast<std::uint16_t>(payload.size()));
  out += payload;
}

std::string U16Payload(std::uint16_t v) {
  std::string s;
  AppendU16(s, v);
  return s;
}

}  // namespace

XlTableWriter::XlTableWriter(int rows, int cols) {
  std::string size;
  AppendU16(size, static_cast<std::uint16_t>(rows));
  AppendU16(size, static_cast<std::uint16_t>(cols));
  AppendRecord(bytes_, 0x10, size);
}

XlTableWriter& XlTableWriter::Float(double value) {
  return Floats({value});
}

XlTableWriter& XlTableWriter::Floats(const std::vector<double>& values) {
  // 65535 / 8 = 8191 doubles per record (65528 bytes). For example, 10000 values go out as records
  // of 8191 and 1809.
  constexpr std::size_t kPerRecord = kMaxPayload / 8;
  for (std::size_t first = 0; first < values.size(); first += kPerRecord) {
    const std::size_t n = std::min(kPerRecord, values.size() - first);
    std::string payload(n * 8, '\0');
    // The doubles are copied in host byte order, which the decoder also reads them in.
    std::memcpy(payload.data(), values.data() + first, payload.size());
    Raw(1, payload);
  }
  return *this;
}

XlTableWriter& XlTableWriter::String(std::string_view utf8) {
  return Strings({std::string(utf8)});
}

XlTableWriter& XlTableWriter::Strings(const std::vector<std::string>& utf8) {
  std::string payload;
  for (const std::string& text : utf8) {
    std::string ansi = Utf8ToCp1251(text);
    // Each text's length is stored in one byte, so text past 255 bytes is cut off.
    ansi.resize(std::min<std::size_t>(ansi.size(), 255));
    // When the next text would push the payload past kMaxPayload, the payload so far becomes its
    // own record and a fresh one starts.
    if (payload.size() + 1 + ansi.size() > kMaxPayload) Raw(2, std::exchange(payload, {}));
    payload += static_cast<char>(ansi.size());
    payload += ansi;
  }
  // An empty list still writes one string record, with an empty payload.
  return Raw(2, payload);
}

XlTableWriter& XlTableWriter::Blank(int count) {
  return Raw(5, U16Payload(count));
}

XlTableWriter& XlTableWriter::Skip(int count) {
  return Raw(7, U16Payload(count));
}

XlTableWriter& XlTableWriter::Int(std::int16_t value) {
  // The bits are written as they are; the decoder reads them back as int16.
  return Raw(6, U16Payload(static_cast<std::uint16_t>(value)));
}

XlTableWriter& XlTableWriter::Bool(bool value) {
  return Raw(3, U16Payload(value ? 1 : 0));
}

XlTableWriter& XlTableWriter::Error(std::uint16_t code) {
  return Raw(4, U16Payload(code));
}

XlTableWriter& XlTableWriter::Raw(std::uint16_t type, std::string_view payload) {
  AppendRecord(bytes_, type, payload);
  return *this;
}

}  // namespace varnelle
