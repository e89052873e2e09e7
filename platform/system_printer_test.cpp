#include "platform/system_printer.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/dos_errors.h"
#include "platform/test_folder.h"

namespace platform {
namespace {

// A file that cannot be opened reads as an empty string, so a job that never arrived shows up as a
// mismatch.
std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The error number a call throws, or 0.
template <typename Call>
int NumberOf(Call call) {
  try {
    call();
  } catch (const DosError& e) {
    return e.number;
  }
  return 0;
}

// The reason of the device fault a call throws, or what it threw instead.
template <typename Call>
std::string FaultReason(Call call) {
  try {
    call();
  } catch (const DosError& e) {
    // Another error's number is put into the text, so a failed comparison shows what was thrown.
    return e.number == kErrDeviceFault ? e.reason : "error " + std::to_string(e.number);
  }
  return "nothing thrown";
}

constexpr char kPage[] = "LINE ONE\r\n\x0c\r\n";

TEST(SystemPrinterTest, AFileSettingAppendsEachJob) {
  TestFolder dir;
  // The stream is a temporary, closed at the end of this statement, so its line is in the file
  // before the printer opens it.
  std::ofstream(dir / "printer.out") << "earlier\n";
  SystemPrinter printer(dir / "printer.out");
  printer.Send(kPage);
  printer.EndJob();
  printer.Send("SECOND\r\n");
  printer.EndJob();
  EXPECT_EQ(Contents(dir / "printer.out"), std::string("earlier\n") + kPage + "SECOND\r\n");
}

TEST(SystemPrinterTest, AFileSettingIsAPathNeverACommand) {
  TestFolder dir;
  // Read by a shell, the ; and $( ) would run touch; taken as a path, this is just an odd file
  // name.
  std::string odd = dir / "x; touch INJECTED $(touch INJECTED2)";
  SystemPrinter printer(odd);
  printer.Send(kPage);
  printer.EndJob();
  EXPECT_EQ(Contents(odd), kPage);
  EXPECT_FALSE(std::filesystem::exists(dir / "INJECTED"));
  EXPECT_FALSE(std::filesystem::exists("INJECTED2"));
}

TEST(SystemPrinterTest, ACommandSettingRunsOncePerJob) {
  TestFolder dir;
  std::string out = dir / "piped";
  // cat reads until its input ends, so END marks the end of one run. The two Sends of the first
  // job must therefore give a single END.
  SystemPrinter printer("|cat >> '" + out + "'; echo END >> '" + out + "'");
  printer.Send("PAGE 1\r\n");
  printer.Send("\x0c\r\n");
  printer.EndJob();
  printer.Send("PAGE 2\r\n");
  printer.EndJob();
  EXPECT_EQ(Contents(out), "PAGE 1\r\n\x0c\r\nEND\nPAGE 2\r\nEND\n");
}

// Each is a device fault that names its cause.
TEST(SystemPrinterTest, UnreachablePrintersAreDeviceFaults) {
  TestFolder dir;
  // The command reads the whole job before it fails, so Send succeeds and only EndJob can see
  // status 3.
  SystemPrinter failing("|cat > /dev/null; exit 3");
  failing.Send(kPage);
  EXPECT_EQ(FaultReason([&] { failing.EndJob(); }), "the print command ended with status 3");

  // Constructing a printer opens nothing, so the fault comes from Send.
  SystemPrinter no_folder(dir / "missing/printer.out");
  EXPECT_EQ(FaultReason([&] { no_folder.Send(kPage); }),
            "a folder of " + (dir / "missing/printer.out") + " is missing");

  // The path is the folder itself, which cannot be opened for writing.
  SystemPrinter not_writable(dir.path());
  EXPECT_EQ(FaultReason([&] { not_writable.Send(kPage); }), dir.path() + ": Is a directory");

  // A command that stops reading: the bytes cannot all be taken.
  SystemPrinter deaf("|exit 0");
  // 4 MiB, far more than a pipe holds by default, so the write cannot succeed by merely filling
  // the buffer of a command that never reads.
  std::string big(4 << 20, 'x');
  EXPECT_EQ(FaultReason([&] {
              deaf.Send(big);
              deaf.EndJob();
            }),
            "the print command stopped reading the job");

  // $$ is the shell's own process number, so the shell itself dies by the signal. The write fails
  // as it does for the command above, but the bad end takes precedence in the reason.
  SystemPrinter killed("|kill -9 $$");
  EXPECT_EQ(FaultReason([&] {
              killed.Send(big);
              killed.EndJob();
            }),
            "the print command was ended by signal 9");
}

TEST(SystemPrinterTest, AFullCharacterDeviceIsOutOfPaper) {
  // On Linux every write to /dev/full fails with ENOSPC. No byte was taken, so the second Send
  // starts at byte 0 again, on the device left open by the first.
  SystemPrinter printer("/dev/full");
  EXPECT_EQ(NumberOf([&] { printer.Send(kPage); }), kErrOutOfPaper);
  EXPECT_EQ(NumberOf([&] { printer.Send(kPage); }), kErrOutOfPaper);
}

// The default spooler, with PATH pointing at a folder that holds a stand-in
// `lp` (or none), so no real printer is ever reached.
struct SpoolerTest : ::testing::Test {
  SpoolerTest() {
    const char* path = std::getenv("PATH");
    // Copied, because the setenv below may invalidate the pointer that getenv gave.
    saved_path = path != nullptr ? path : "";
    ::setenv("PATH", dir.path().c_str(), 1);
  }
  ~SpoolerTest() override { ::setenv("PATH", saved_path.c_str(), 1); }

  // PATH holds only the test's folder while the script runs, so scripts must name programs such as
  // /bin/cat in full; echo and exit are built into the shell.
  void InstallLp(const std::string& script) {
    std::string lp = dir / "lp";
    std::ofstream(lp) << "#!/bin/sh\n" << script << "\n";
    ::chmod(lp.c_str(), 0755);
  }

  TestFolder dir;
  std::string saved_path;
};

TEST_F(SpoolerTest, EachJobIsOneLpRunWithoutArguments) {
  std::string jobs = dir / "jobs";
  // The argument count is written ahead of each job, so two lines of args=0 show two runs without
  // arguments. The request id goes to standard output and must not turn up in the jobs file.
  InstallLp("echo \"args=$#\" >> '" + jobs + "'; /bin/cat >> '" + jobs + "'; echo 'request id is lp-1'");
  SystemPrinter printer("");
  printer.Send(kPage);
  printer.EndJob();
  printer.Send("TWO\r\n");
  printer.EndJob();
  printer.EndJob();  // an empty job is not sent
  EXPECT_EQ(Contents(jobs), std::string("args=0\n") + kPage + "args=0\nTWO\r\n");
}

TEST_F(SpoolerTest, NoLpIsADeviceFaultAtTheFirstBytes) {
  // The folder on PATH has no lp here, and the constructor does not look for one.
  SystemPrinter printer("");
  EXPECT_EQ(FaultReason([&] { printer.Send(kPage); }), "lp was not found");
}

TEST_F(SpoolerTest, ASpoolerThatRefusesTheJobIsADeviceFault) {
  // The job is read to its end first, so the refusal shows only in the exit status. The reason
  // gives that status, not the message lp wrote to standard error.
  InstallLp("/bin/cat > /dev/null; echo 'lp: no default destination' >&2; exit 1");
  SystemPrinter printer("");
  printer.Send(kPage);
  EXPECT_EQ(FaultReason([&] { printer.EndJob(); }), "lp ended with status 1");
}

// "für" in CP437, a form feed, and the line end.
constexpr char kCp437Job[] = "F\x81R\r\n\x0c\r\n";
// The same job in UTF-8: byte 81 of code page 437 becomes the two bytes c3 bc. The R ends the
// hexadecimal escape, as it is no hexadecimal digit.
constexpr char kUtf8Job[] = "F\xc3\xbcR\r\n\x0c\r\n";

TEST_F(SpoolerTest, TheSpoolerGetsUtf8AndOtherTargetsCp437UnlessTheSettingSaysOtherwise) {
  const std::string jobs = dir / "jobs";
  InstallLp("/bin/cat >> '" + jobs + "'");
  // sent says how the job's bytes are written and charset what the printer takes, with nullopt
  // leaving the target's default. In the last case UTF-8 goes to a file, whose default is code
  // page 437, so c3 bc must arrive as the single byte 81.
  struct Case {
    std::string setting;  // "" the spooler; else a printer file
    TextCharset sent;
    std::optional<TextCharset> charset;
    const char* expected;
  } cases[] = {
      {"", TextCharset::kCodePage437, std::nullopt, kUtf8Job},
      {"", TextCharset::kCodePage437, TextCharset::kCodePage437, kCp437Job},
      {dir / "printer.out", TextCharset::kCodePage437, std::nullopt, kCp437Job},
      {dir / "printer.out", TextCharset::kCodePage437, TextCharset::kUtf8, kUtf8Job},
      {"|/bin/cat >> '" + jobs + "'", TextCharset::kCodePage437, std::nullopt, kCp437Job},
      {"", TextCharset::kUtf8, std::nullopt, kUtf8Job},  // UTILITY's report
      {dir / "printer.out", TextCharset::kUtf8, std::nullopt, kCp437Job},
  };
  for (const Case& c : cases) {
    // Each target appends, so output left by the case before would spoil the comparison.
    std::filesystem::remove(jobs);
    std::filesystem::remove(dir / "printer.out");
    SystemPrinter printer(c.setting, c.sent, c.charset);
    printer.Send(c.sent == TextCharset::kCodePage437 ? kCp437Job : kUtf8Job);
    printer.EndJob();
    const std::string where = c.setting.empty() || c.setting[0] == '|' ? jobs : c.setting;
    EXPECT_EQ(Contents(where), c.expected) << c.setting;
  }
}

TEST(PrinterCharset, TheSettingNamesUtf8OrCp437InAnyCase) {
  EXPECT_EQ(CharsetNamed("UTF-8"), TextCharset::kUtf8);
  EXPECT_EQ(CharsetNamed("utf8"), TextCharset::kUtf8);
  EXPECT_EQ(CharsetNamed("CP437"), TextCharset::kCodePage437);
  // Unknown and empty names give nullopt, the value that SystemPrinter's constructor takes as the
  // target's own character set.
  EXPECT_EQ(CharsetNamed("latin1"), std::nullopt);
  EXPECT_EQ(CharsetNamed(""), std::nullopt);
}

}  // namespace
}  // namespace platform
