// libFuzzer target: any bytes as an instrument's ini file, read, changed and written back.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "IniFile.h"
#include "TextEncoding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const varnelle::DecodedText read = varnelle::DecodeText(bytes);
  if (!varnelle::IsValidUtf8(read.text)) std::abort();

  varnelle::IniFile ini = varnelle::IniFile::Parse(read.text);
  const auto dataFolder = ini.GetString("StrategySetting", "DataFolder");
  const auto other = ini.GetString("Форма", "Ключ");
  // Written and read again, the file says the same: nothing we do not set is lost.
  const std::string text = ini.Text();
  if (varnelle::IniFile::Parse(text).Text() != text) std::abort();

  // Setting one key changes that key only.
  const std::string value(bytes.substr(0, 40));
  ini.SetString("StrategySetting", "WorkBook", value);
  const varnelle::IniFile back = varnelle::IniFile::Parse(ini.Text());
  const auto workBook = back.GetString("StrategySetting", "WorkBook");
  if (!workBook) std::abort();
  if (back.GetString("StrategySetting", "DataFolder") != dataFolder) std::abort();
  if (back.GetString("Форма", "Ключ") != other) std::abort();
  return 0;
}
