#include "TextFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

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

TEST(ReadTextFile, AStrayByteInUtf8TextIsReplacedNotTakenForWindowsCyrillic) {
  TempFolder folder;
  const struct {
    const char* name;
    std::string bytes;
    std::string text;
    std::size_t replaced;
  } cases[] = {
      {"one stray byte", "Общий|0,3|\xFF\r\nWorkBook=Книга1", "Общий|0,3|\uFFFD\r\nWorkBook=Книга1",
       1},
      {"cut sequence at the end", "Книга\xD0", "Книга\uFFFD", 1},
      {"lone continuation bytes", "\x80\x80Тип", "\uFFFD\uFFFDТип", 2},
      // Without a single well-formed multibyte sequence the bytes are the Windows program's.
      {"cp1251 only", "\xCA\xED\xE8\xE3\xE0", "Книга", 0},
      // Windows-1251 where "ЪЁ" happens to be a UTF-8 pair: still Windows-1251, the pair's
      // two bytes counted as doubtful so the file is kept aside.
      {"cp1251 with a pair", "\xCE\xC1\xDA\xA8\xCC \xCF\xD0\xCE\xC4\xC0\xC6", "ОБЪЁМ ПРОДАЖ", 2},
      // One stray byte beside one well-formed sequence is still UTF-8.
      {"tie", "\xD0\xAF\xFF", "Я\uFFFD", 1},
      {"ascii", "WorkBook=Book", "WorkBook=Book", 0},
  };
  for (const auto& c : cases) {
    const DecodedText read = ReadDecodedTextFile(folder.Write("f.txt", c.bytes));
    EXPECT_EQ(read.text, c.text) << c.name;
    EXPECT_EQ(read.doubtfulBytes, c.replaced) << c.name;
  }
}

TEST(KeepDamagedCopy, CopiesTheBytesBesideTheFileOnceForTheSameDamage) {
  TempFolder folder;
  const std::string file = folder.Write("PortfelList.txt", "Общий|\xFF|\r\n");
  const DateTime stamp = MakeDateTime(MakeDate(2034, 5, 7), 9, 4, 3);
  const std::string copy = KeepDamagedCopy(file, stamp);
  EXPECT_EQ(copy, file + ".damaged-20340507-090403");
  EXPECT_EQ(TempFolder::Read(copy), "Общий|\xFF|\r\n");
  // The next start finds the same damage: the copy is there already.
  EXPECT_EQ(KeepDamagedCopy(file, stamp + std::chrono::hours(1)), copy);
  // Other damage within the same second gets a copy of its own.
  folder.Write("PortfelList.txt", "Общий|\xFE|\r\n");
  const std::string second = KeepDamagedCopy(file, stamp);
  EXPECT_EQ(second, copy + "-2");
  EXPECT_EQ(TempFolder::Read(second), "Общий|\xFE|\r\n");
  EXPECT_EQ(TempFolder::Read(copy), "Общий|\xFF|\r\n");
  EXPECT_THROW(KeepDamagedCopy(folder.File("missing.txt"), stamp), FileError);
}

TEST(WriteFileAtomically, AReadOnlyFileIsKept) {
  TempFolder folder;
  const std::string file = folder.Write("B.txt", "positions");
  ::chmod(file.c_str(), 0444);
  try {
    WriteFileAtomically(file, "");
    ADD_FAILURE() << "replaced";
  } catch (const FileError& e) {
    EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("только для чтения"), std::string::npos) << e.what();
  }
  EXPECT_EQ(TempFolder::Read(file), "positions");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

TEST(RemoveStaleTemporaryFiles, RemovesOnlyOurNamesThatNoWriterHolds) {
  TempFolder folder;
  const std::string stale = folder.Write(".PortfelList.txt.Ab12Cd", "half");
  const std::string held = folder.Write(".B.txt.x9Y8z7", "being written");
  const int fd = ::open(held.c_str(), O_RDONLY);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  // Names that only look alike: the trader's own files stay.
  for (const char* name : {".hidden", "B.txt.Ab12Cd", ".B.txt.Ab12C", ".B.txt.Ab-2Cd", ".Ab12Cd"})
    folder.Write(name, "mine");
  EXPECT_EQ(RemoveStaleTemporaryFiles(folder.Path().string()), std::vector<std::string>{stale});
  EXPECT_TRUE(std::filesystem::exists(held));
  ::close(fd);
  EXPECT_EQ(RemoveStaleTemporaryFiles(folder.Path().string()), std::vector<std::string>{held});
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 5);
}

// A writer killed in the middle of a save (here by the file size limit, which ends the
// process with SIGXFSZ once its temporary file reaches 1 MiB) leaves the old file whole and
// its temporary file behind, which the next start removes.
TEST(RemoveStaleTemporaryFiles, CleansWhatAKilledWriterLeft) {
  TempFolder folder;
  const std::string file = folder.Write("DescArray_1.txt", "old board");
  const pid_t writer = ::fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    const rlimit size{1 << 20, 1 << 20};
    const rlimit core{0, 0};
    ::setrlimit(RLIMIT_CORE, &core);
    ::setrlimit(RLIMIT_FSIZE, &size);
    WriteFileAtomically(file, std::string(std::size_t{4} << 20, 'x'));
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(writer, &status, 0), writer);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
    if (entry.path().filename() != "DescArray_1.txt") left.push_back(entry.path().string());
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(RemoveStaleTemporaryFiles(folder.Path().string()), left);
  EXPECT_EQ(TempFolder::Read(file), "old board");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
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
