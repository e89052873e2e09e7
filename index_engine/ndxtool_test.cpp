// Runs the ndxtool program as a user would.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "platform/file_lock.h"
#include "platform/journal_format.h"
#include "platform/test_folder.h"

namespace {

// The exit code stays -1 unless the process ended normally, so a run cut short by a signal never
// looks like exit 0, 1 or 2. The text holds standard output and standard error together.
struct ToolResult {
  int exit = -1;
  std::string out;
};

class NdxtoolTest : public ::testing::Test {
 protected:
  // Runs ndxtool with the arguments (and standard input), in the folder.
  ToolResult Tool(const std::string& args, const std::string& input = "") {
    // The pipe opened below only carries output back, so the input goes through a file. The
    // temporary stream is destroyed at the end of its statement, which flushes and closes the file
    // before the command starts.
    const std::string in_path = folder_ / "stdin.txt";
    std::ofstream(in_path) << input;
    const char* bin = std::getenv("ARMOTHEK_BIN");
    // The shell changes into the folder first, so file names in the arguments resolve there. The
    // arguments are pasted in unquoted: a test must quote a name with a space itself.
    const std::string command = "cd '" + folder_.path() + "' && '" +
                                std::string(bin != nullptr ? bin : "bin") + "/ndxtool' " + args +
                                " < stdin.txt 2>&1";
    ToolResult r;
    FILE* p = popen(command.c_str(), "r");
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    // The output is read to its end before the wait, so the tool cannot block on a full pipe.
    const int status = pclose(p);
    r.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
  }
  // Reads the whole file unconverted; a file that cannot be opened gives an empty string.
  std::string Bytes(const std::string& name) {
    std::ifstream in(folder_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  platform::TestFolder folder_;
};

TEST_F(NdxtoolTest, CreatesFillsAndReadsAnIndex) {
  std::filesystem::create_directory(folder_ / "lower case");
  const std::string file = "'lower case/guns01.ndx'";
  ASSERT_EQ(Tool("create " + file + " --expression CLASS").exit, 0);
  EXPECT_TRUE(std::filesystem::exists(folder_ / "lower case/guns01.ndx"));
  ASSERT_EQ(Tool("insert " + file, "RIFLE\t3\nPISTOL\t1\nRIFLE\t2\nSHOTGUN\t7\n").exit, 0);
  const std::string before = Bytes("lower case/guns01.ndx");
  const ToolResult dump = Tool("dump " + file);
  EXPECT_EQ(dump.exit, 0);
  EXPECT_EQ(dump.out,
            "layout: 3\nroot page: 1\nnext free page: 2\nkey length: 10\nentry size: 20\n"
            "max keys: 25\nkey type: 0\nunique: no\nkey expression: CLASS\n--\n"
            "PISTOL    \t1\nRIFLE     \t3\nRIFLE     \t2\nSHOTGUN   \t7\n");
  EXPECT_EQ(Tool("find " + file + " exact RIF").out, "RIFLE     \t3\n");
  EXPECT_EQ(Tool("find " + file + " after RIFLE").out, "SHOTGUN   \t7\n");
  EXPECT_EQ(Tool("find " + file + " first").out, "PISTOL    \t1\n");
  EXPECT_EQ(Tool("find " + file + " last").out, "SHOTGUN   \t7\n");
  EXPECT_EQ(Tool("check " + file).exit, 0);
  EXPECT_EQ(Bytes("lower case/guns01.ndx"), before);  // reading never writes
  ASSERT_EQ(Tool("delete " + file, "RIFLE\t2\n").exit, 0);
  const ToolResult missing = Tool("delete " + file, "RIFLE\t2\n");
  EXPECT_EQ(missing.exit, 1);
  EXPECT_EQ(missing.out, "ndxtool delete: lower case/guns01.ndx: line 1 of the input: status 122: key not found\n");
  EXPECT_EQ(Tool("find " + file + " exact X").exit, 1);
  const ToolResult again = Tool("create " + file);
  EXPECT_EQ(again.exit, 1);
  EXPECT_EQ(again.out, "ndxtool create: lower case/guns01.ndx: the file exists already\n");
}

TEST_F(NdxtoolTest, CreatesLayoutTwoWithItsOptions) {
  ASSERT_EQ(Tool("create t2.ndx --layout 2 --key-length 6 --expression TYPE").exit, 0);
  const ToolResult dump = Tool("dump t2.ndx");
  EXPECT_NE(dump.out.find("layout: 2\n"), std::string::npos);
  EXPECT_NE(dump.out.find("key length: 6\nentry size: 10\nmax keys: 50\n"), std::string::npos) << dump.out;
  // A create that fails leaves nothing behind, not even its lock file.
  EXPECT_EQ(Tool("create bad.ndx --key-length 1").exit, 1);
  EXPECT_FALSE(std::filesystem::exists(folder_ / "bad.ndx"));
  EXPECT_FALSE(std::filesystem::exists(folder_ / "B.LCK"));
  // Layout 2 keeps no unique flag, so asking for one is refused.
  const ToolResult unique = Tool("create u2.ndx --unique --layout 2");
  EXPECT_EQ(unique.exit, 2);
  EXPECT_TRUE(unique.out.starts_with("ndxtool: --unique needs layout 3: layout 2 stores no unique flag\n"))
      << unique.out;
  EXPECT_FALSE(std::filesystem::exists(folder_ / "u2.ndx"));
  ASSERT_EQ(Tool("create u3.ndx --unique").exit, 0);
  EXPECT_NE(Tool("dump u3.ndx").out.find("unique: yes\n"), std::string::npos);
}

TEST_F(NdxtoolTest, ReportsDamageAndBadUsage) {
  ASSERT_EQ(Tool("create d.ndx --key-length 4").exit, 0);
  std::string lines;
  for (int i = 0; i < 100; ++i) lines += std::to_string(1000 + i) + "\t" + std::to_string(i) + "\n";
  ASSERT_EQ(Tool("insert d.ndx", lines).exit, 0);
  std::string bytes = Bytes("d.ndx");
  bytes[512 + 12] = 'Z';  // a key of the first leaf now sorts after the others
  std::ofstream(folder_ / "d.ndx", std::ios::binary | std::ios::trunc) << bytes;
  const ToolResult check = Tool("check d.ndx");
  EXPECT_EQ(check.exit, 1);
  EXPECT_NE(check.out.find("out of key order"), std::string::npos) << check.out;
  // Each names the one thing that is wrong; usage slips say where to read more.
  struct Case {
    const char* args;
    int exit;
    const char* said;  // the first line on standard error
  };
  const Case cases[] = {
      {"--help", 0, "usage: ndxtool COMMAND FILE [ARGS]"},
      {"", 2, "ndxtool: no command given"},
      {"--bogus", 2, "ndxtool: unknown option: --bogus"},
      {"--help extra", 2, "ndxtool: --help takes no other arguments"},
      {"dump", 2, "ndxtool: dump needs FILE"},
      {"frobnicate d.ndx", 2, "ndxtool: unknown command: frobnicate"},
      {"frobnicate", 2, "ndxtool: unknown command: frobnicate"},
      {"find d.ndx sideways", 2, "ndxtool: unknown find mode: sideways"},
      {"create x.ndx --layout 4", 2, "ndxtool: --layout takes 2 or 3"},
      {"dump noextension", 2, "ndxtool: FILE needs an extension: noextension"},
      {"dump missing.ndx", 1, "ndxtool dump: missing.ndx: no such file"},
      {"insert missing.ndx", 1, "ndxtool insert: missing.ndx: no such file"},
      {"create none/x.ndx", 1, "ndxtool create: none/x.ndx: the folder does not exist"},
  };
  for (const Case& c : cases) {
    const ToolResult r = Tool(c.args);
    EXPECT_EQ(r.exit, c.exit) << c.args;
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), c.said) << c.args;
    if (c.exit == 2) {
      EXPECT_EQ(r.out.substr(r.out.find('\n') + 1), "Try 'ndxtool --help' for more information.\n");
    }
  }
  EXPECT_FALSE(std::filesystem::exists(folder_ / "none"));
}

// Other writers leave record number 0 in interior entries; such a file
// meets the layout's rules and is sound. A separator whose key is not the
// largest below it is still reported.
TEST_F(NdxtoolTest, CheckAcceptsInteriorEntriesWithRecordNumberZero) {
  ASSERT_EQ(Tool("create z.ndx --key-length 4").exit, 0);
  std::string lines;
  // Record numbers start at 1 here, so no entry has record number 0 until the test writes it.
  for (int i = 0; i < 100; ++i) lines += std::to_string(1000 + i) + "\t" + std::to_string(i + 1) + "\n";
  ASSERT_EQ(Tool("insert z.ndx", lines).exit, 0);
  std::string bytes = Bytes("z.ndx");
  // Reads the low 16 bits of a four-byte number, which is enough for page numbers up to 65,535 and
  // for key counts.
  auto word = [&](std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8;
  };
  const std::size_t root = std::size_t{word(0)} * 512;
  const std::uint32_t separators = word(root);
  ASSERT_GT(separators, 0u);
  ASSERT_NE(word(root + 4), 0u) << "the root is interior";
  // Entry i starts at 4 + 12 * i and its record number 4 bytes later. Four bytes replace four, so
  // nothing after them shifts.
  for (std::uint32_t i = 0; i < separators; ++i) bytes.replace(root + 4 + i * 12 + 4, 4, 4, '\0');
  auto store = [&] { std::ofstream(folder_ / "z.ndx", std::ios::binary | std::ios::trunc) << bytes; };
  store();
  const ToolResult check = Tool("check z.ndx");
  EXPECT_EQ(check.exit, 0) << check.out;
  EXPECT_EQ(check.out.substr(0, 18), "sound: 100 entries");
  // Skips the count (4), the child and record number (8) and three digits, so only the last digit
  // of the key changes.
  bytes[root + 4 + 8 + 3] = '0';  // separator 0 no longer equals its subtree's largest key
  store();
  const ToolResult damaged = Tool("check z.ndx");
  EXPECT_EQ(damaged.exit, 1);
  EXPECT_NE(damaged.out.find("separator 0 differs from the largest key below it"), std::string::npos)
      << damaged.out;
}

}  // namespace

// The 528-byte undo journal of the layout before the common one, with a
// right checksum, page 3,000,000 and an old length of 1.5 GB: find leaves
// the index as it is, says once why the journal is not used and keeps it
// aside.
TEST_F(NdxtoolTest, AJournalThatCannotBeUsedIsKeptAsideAndNamedOnce) {
  ASSERT_EQ(Tool("create j.ndx").exit, 0);
  ASSERT_EQ(Tool("insert j.ndx", "RIFLE\t3\n").exit, 0);
  const std::string before = Bytes("J.NDX");
  std::string journal(528, 'x');
  auto put = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) journal[at + i] = static_cast<char>(v >> (8 * i));
  };
  put(0, 3000000);
  put(8, 1500000000);
  put(12, 1);
  std::uint32_t h = 2166136261u;
  for (std::size_t i = 0; i < journal.size(); ++i) {
    if (i < 4 || i >= 8) h = (h ^ static_cast<unsigned char>(journal[i])) * 16777619u;
  }
  put(4, h);
  std::ofstream(folder_ / "J.JNL", std::ios::binary) << journal;
  const ToolResult find = Tool("find j.ndx first");
  EXPECT_EQ(find.exit, 0);
  EXPECT_EQ(find.out,
            "ndxtool find: j.ndx: its undo journal cannot be used (an old length past 65,536 pages) "
            "and is kept as ./J.JNL.DAMAGED\n"
            "RIFLE     \t3\n");
  EXPECT_EQ(Bytes("J.NDX"), before);
  EXPECT_EQ(Bytes("J.JNL.DAMAGED"), journal);
  EXPECT_EQ(Tool("find j.ndx first").out, "RIFLE     \t3\n");
}

// A save journal beside the index's catalogue that holds a save: its next
// start would write that save over what ndxtool changed, so the writing
// commands refuse; reading goes on.
TEST_F(NdxtoolTest, WritingWaitsForTheCataloguesSaves) {
  ASSERT_EQ(Tool("create GUNSXX01.NDX").exit, 0);
  std::vector<std::uint8_t> j = platform::JournalHeader(platform::JournalKind::kSave, 1);
  platform::AppendJournalRecord(1, 1, 1, std::vector<std::uint8_t>{8, 0, 'G', 'U', 'N', 'S', '.', 'D', 'A', 'T'}, &j);
  std::ofstream(folder_ / "GUNSXX.SAV", std::ios::binary).write(reinterpret_cast<const char*>(j.data()),
                                                              static_cast<std::streamsize>(j.size()));
  const ToolResult insert = Tool("insert GUNSXX01.NDX", "RIFLE\t3\n");
  EXPECT_EQ(insert.exit, 1);
  EXPECT_NE(insert.out.find("has saves not yet in its files"), std::string::npos) << insert.out;
  EXPECT_EQ(Tool("check GUNSXX01.NDX").exit, 0);
  std::filesystem::remove(folder_ / "GUNSXX.SAV");
  EXPECT_EQ(Tool("insert GUNSXX01.NDX", "RIFLE\t3\n").exit, 0);
}

// A writing command is one write section of the catalogue's lock: it waits
// while a reader copies the catalogue, and readers see that it wrote.
TEST_F(NdxtoolTest, WritingWaitsForAReaderAndRaisesTheSaveCount) {
  ASSERT_EQ(Tool("create GUNSXX01.NDX").exit, 0);
  const std::string lock = folder_ / "GUNSXX.LCK";
  const std::uint64_t count = platform::SaveCount(lock);
  const std::string before = Bytes("GUNSXX01.NDX");
  ToolResult insert;
  std::thread writer;
  const platform::BesideWriter read = platform::ReadBesideWriter(lock, [&] {
    writer = std::thread([&] { insert = Tool("insert GUNSXX01.NDX", "RIFLE\t3\n"); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(Bytes("GUNSXX01.NDX"), before) << "written while a reader copied";
  });
  writer.join();
  ASSERT_TRUE(read.ok()) << read.reason;
  EXPECT_EQ(insert.exit, 0) << insert.out;
  EXPECT_NE(Bytes("GUNSXX01.NDX"), before);
  EXPECT_NE(platform::SaveCount(lock), count);
}
