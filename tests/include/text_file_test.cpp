#include "TextFile.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "Errors.h"
#include "TempFolder.h"
#include "TextEncoding.h"

namespace varnelle {
namespace {

using test_support::TempFolder;

TEST(WriteFileAtomically, ReplacesContentAndKeepsPermissionsWithoutLeftovers) {
  TempFolder folder;
  const std::string file = folder.Write("PortfelList.txt", "old");
  ::chmod(file.c_str(), 0640);
  WriteFileAtomically(file, "new");
  EXPECT_EQ(TempFolder::Read(file), "new");
  struct stat st {};
  ::stat(file.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

TEST(WriteFileAtomically, FailureRaisesFileErrorAndKeepsTheOldFile) {
  TempFolder folder;
  EXPECT_THROW(WriteFileAtomically(folder.File("no/such/folder.txt"), "x"), FileError);
  // A folder in the way of the rename: the write fails, the folder and its file survive.
  std::filesystem::create_directory(folder.File("busy"));
  folder.Write("busy/inside.txt", "kept");
  EXPECT_THROW(WriteFileAtomically(folder.File("busy"), "x"), FileError);
  EXPECT_EQ(TempFolder::Read(folder.File("busy/inside.txt")), "kept");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

TEST(ReadTextFile, TakesUtf8AsIsAndAnythingElseAsWindowsCyrillic) {
  TempFolder folder;
  const struct {
    const char* name;
    std::string bytes;
    std::string text;
  } cases[] = {{"utf8", "Страйк", "Страйк"},
               {"bom", "\xEF\xBB\xBFТип", "Тип"},
               {"cp1251", "\xD1\xF2\xF0\xE0\xE9\xEA", "Страйк"},
               {"cp1251 nbsp and dash",
                "1\xA0"
                "000 \x96 \xB9",
                "1\u00A0000 \u2013 \u2116"}};
  for (const auto& c : cases)
    EXPECT_EQ(ReadTextFile(folder.Write(c.name, c.bytes)), c.text) << c.name;
}

// The upper half of the Windows Cyrillic code page as published, bytes 0x80 to 0xFF in order;
// 0x98 has no character.
const std::string kCp1251UpperHalf =
    "ЂЃ‚ѓ„…†‡€‰Љ‹ЊЌЋЏђ‘’“”•–—™љ›њќћџ\u00A0ЎўЈ¤Ґ¦§Ё©Є«¬\u00AD®Ї°±Ііґµ¶·ё№є»јЅѕї"
    "АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмнопрстуфхцчшщъыьэюя";

TEST(TextEncoding, WindowsCyrillicAsPublishedAndUnknownBecomesQuestionMark) {
  std::string upper;
  for (int b = 0x80; b < 0x100; ++b)
    if (b != 0x98) upper += static_cast<char>(b);
  EXPECT_EQ(Cp1251ToUtf8(upper), kCp1251UpperHalf);
  EXPECT_EQ(Utf8ToCp1251(kCp1251UpperHalf), upper);
  EXPECT_EQ(Cp1251ToUtf8("Strike 1,5 ~"), "Strike 1,5 ~");
  EXPECT_EQ(Utf8ToCp1251("Strike 1,5 ~"), "Strike 1,5 ~");
  EXPECT_EQ(Utf8ToCp1251("漢 ok"), "? ok");
  EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));      // overlong slash
  EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));  // surrogate
}

TEST(SplitLines, AcceptsEveryLineEndAndNoPhantomLastLine) {
  EXPECT_EQ(SplitLines("a\r\nb\nc\rd"), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(SplitLines("a\r\n\r\n"), (std::vector<std::string>{"a", ""}));
  EXPECT_TRUE(SplitLines("").empty());
}

}  // namespace
}  // namespace varnelle
