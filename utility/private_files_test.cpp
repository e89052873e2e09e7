// What UTILITY makes on a shared or careless machine. Links put where it
// makes, reads back, replaces or removes a file or a folder: each is
// refused with an error that names it, and neither the link nor what it
// points to changes; the catalogue's own files, made links on purpose,
// keep working. What it makes is private. An output it writes replaces
// the earlier file of that name whole or leaves it as it was.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "catalogue/console/screen_text.h"
#include "platform/faulty_file_system.h"
#include "utility/backup.h"
#include "utility/command_runs_test_support.h"
#include "utility/load_catalogue.h"
#include "utility/restore.h"
#include "utility/run.h"
#include "utility/test_catalogue.h"

namespace utility {
namespace {

namespace fs = std::filesystem;

std::string Contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A catalogue with its indexes and one backup, and beside it, outside the
// catalogue's files, a file and a folder that someone wants destroyed.
struct Planted {
  Planted() {
    cat.Seed({Keyed("RIFLE", "BOLT", "MAUSER"), Keyed("PISTOL", "REVOLVER", "COLT")});
    cat.BuildIndexes();
    EXPECT_EQ(RunArgs(cat.dos_names, {"backup"}).status, 0);
    fs::create_directories(cat.folder / "elsewhere/dir");
    std::ofstream(cat.folder / "elsewhere/victim") << "precious";
    std::ofstream(cat.folder / "elsewhere/dir/inside") << "precious too";
    std::ofstream(cat.folder / "in.csv") << "CLASS,TYPE\r\nSHOTGUN,PUMP\r\n";
  }
  std::string Path(const std::string& name) const { return cat.folder / name; }
  void Plant(const std::string& name, bool to_folder) const {
    fs::create_symlink(to_folder ? "elsewhere/dir" : "elsewhere/victim", Path(name));
  }
  void ExpectUntouched(const std::string& name) const {
    EXPECT_TRUE(fs::is_symlink(Path(name))) << name;
    EXPECT_EQ(Contents(cat.folder / "elsewhere/victim"), "precious") << name;
    EXPECT_EQ(Contents(cat.folder / "elsewhere/dir/inside"), "precious too") << name;
    EXPECT_EQ(std::distance(fs::directory_iterator(cat.folder / "elsewhere/dir"), {}), 1) << name;
  }
  TestCatalogue cat;
};

TEST(Links, EveryNameUtilityMakesRefusesALinkAndNamesIt) {
  struct Case {
    const char* name;  // planted in the data folder
    bool to_folder;
    std::vector<std::string> args;
  } cases[] = {
      {"GUNSXX01.NEW", false, {"rebuild"}},
      {"GUNS.IMP", false, {"import-csv", "in.csv"}},
      {"RESTORE.JNL", false, {"check"}},
      {"GUNS.DAT.RESTORE", false, {"restore", "19991231.001"}},
      {"RESTORE.JNL.RESTORE", false, {"restore", "19991231.001"}},
      {"19991231.NEW", true, {"backup"}},
      {"out.csv", false, {"export-csv", "out.csv"}},
      {"out.csv.NEW", false, {"export-csv", "out.csv"}},
      {"v.txt", false, {"valuation-report", "v.txt"}},
      {"v.pdf", false, {"valuation-report", "v.pdf"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Planted p;
    p.Plant(c.name, c.to_folder);
    std::vector<std::string> args = c.args;
    // The commands' own file names are the host's, as a shell gives them.
    if (args.size() > 1 && args[0] != "restore") args[1] = p.Path(args[1]);
    const Ran r = RunArgs(p.cat.dos_names, args);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(p.Path(c.name) + ": it is a symbolic link"), std::string::npos) << r.err;
    p.ExpectUntouched(c.name);
  }
}

// On the menu the error screen keeps its DOS number and message and names
// the refused link on its row 10.
TEST(Links, TheErrorScreenNamesTheRefusedLink) {
  Planted p;
  p.Plant("19991231.NEW", true);
  TestRun run(p.cat.dos_names);
  run.term.Type({"7", "Enter"});
  EXPECT_THROW(RunUtility(run.u), platform::ScriptExhausted);
  const console::Screen& s = run.con.screen;
  EXPECT_EQ(console::VisibleRowText(s, 3), "ERROR CODE:  75");
  EXPECT_EQ(console::VisibleRowText(s, 10),
            ("REFUSED: " + p.Path("19991231.NEW") + ": it is a symbolic link").substr(0, 79));
  p.ExpectUntouched("19991231.NEW");
}

// A link named like a backup is no backup: it is not listed, restored
// from, counted among the ten kept or removed with the oldest.
TEST(Links, ALinkNamedLikeABackupIsNeverEnteredOrRemoved) {
  Planted p;
  p.Plant("19991230.001", true);
  for (int i = 0; i < 11; ++i) ASSERT_EQ(RunArgs(p.cat.dos_names, {"backup"}).status, 0);
  p.ExpectUntouched("19991230.001");
  EXPECT_EQ(BackupsOn(p.cat.dos_names, "").size(), kBackupsKept);
  const Ran r = RunArgs(p.cat.dos_names, {"restore", "19991230.001"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("A LINK, NOT A BACKUP FOLDER"), std::string::npos) << r.err;
  p.ExpectUntouched("19991230.001");
}

// A folder swapped for a link between the backup's look at it and its
// removal: the removal goes through the folder it opened, so it refuses
// the link, and the backup refuses the name.
TEST(Links, AFolderSwappedForALinkBeforeItsRemovalIsRefused) {
  platform::FaultyFileSystem faulty(platform::HostFileSystem());
  Planted p;
  fs::create_directory(p.Path("19991231.NEW"));
  std::ofstream(p.Path("19991231.NEW/GUNS.DAT")) << "left by a backup cut short";
  const platform::DosNames names(faulty, p.cat.folder.path(), [](char) { return std::string(); });
  faulty.BeforeEach(platform::FaultyFileSystem::kRemoveFolder, [&](const std::string& path) {
    if (!path.ends_with(".NEW") || fs::is_symlink(path)) return;
    fs::rename(path, p.Path("moved-away"));
    p.Plant("19991231.NEW", true);
  });
  const Ran r = RunArgs(names, {"backup"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(p.Path("19991231.NEW") + ": it is a symbolic link"), std::string::npos) << r.err;
  p.ExpectUntouched("19991231.NEW");
}

// The catalogue's files moved to another folder and linked from the data
// folder: the import writes through the links, the rebuild and the backup
// read through them, and the links stay.
TEST(Links, TheCataloguesOwnFilesMayBeLinks) {
  Planted p;
  fs::create_directory(p.Path("disk"));
  for (const char* name : {"GUNS.DAT", "GUNS.MDR"}) {
    fs::rename(p.Path(name), p.Path(std::string("disk/") + name));
    fs::create_symlink(std::string("disk/") + name, p.Path(name));
  }
  const auto before = Contents(p.Path("disk/GUNS.DAT")).size();
  EXPECT_EQ(RunArgs(p.cat.dos_names, {"import-csv", p.Path("in.csv")}).status, 0);
  EXPECT_EQ(RunArgs(p.cat.dos_names, {"rebuild"}).status, 0);
  EXPECT_EQ(RunArgs(p.cat.dos_names, {"check"}).status, 0);
  EXPECT_EQ(RunArgs(p.cat.dos_names, {"backup"}).status, 0);
  for (const char* name : {"GUNS.DAT", "GUNS.MDR"}) EXPECT_TRUE(fs::is_symlink(p.Path(name))) << name;
  EXPECT_GT(Contents(p.Path("disk/GUNS.DAT")).size(), before);
  EXPECT_EQ(Contents(p.Path("19991231.002/GUNS.DAT")), Contents(p.Path("disk/GUNS.DAT")));
}

// Files and folders made private whatever the umask lets through, or
// stricter where it asks; a file an export replaces keeps its mode.
TEST(Modes, WhatUtilityMakesIsPrivateAndAReplacedFileKeepsItsMode) {
  for (const mode_t mask : {mode_t{022}, mode_t{002}, mode_t{077}, mode_t{027}}) {
    SCOPED_TRACE(mask);
    const mode_t old_mask = ::umask(mask);
    Planted p;
    std::ofstream(p.Path("shared.csv")) << "old";
    fs::permissions(p.Path("shared.csv"), fs::perms(0644));
    EXPECT_EQ(RunArgs(p.cat.dos_names, {"export-csv", p.Path("new.csv")}).status, 0);
    EXPECT_EQ(RunArgs(p.cat.dos_names, {"export-csv", p.Path("shared.csv")}).status, 0);
    ::umask(old_mask);
    const auto mode = [&](const std::string& name) {
      return static_cast<unsigned>(fs::status(p.Path(name)).permissions()) & 0777u;
    };
    const unsigned file = 0600u & ~mask, folder = 0700u & ~mask;
    EXPECT_EQ(mode("new.csv"), file);
    EXPECT_EQ(mode("shared.csv"), 0644u);
    EXPECT_EQ(mode("GUNSXX01.NDX"), file);
    EXPECT_EQ(mode("19991231.001"), folder);
    EXPECT_EQ(mode("19991231.001/GUNS.DAT"), file);
  }
}

// Each output on a disk that fills at each of its writes in turn: until
// one is written whole, the earlier file is as it was and no part of the
// new one is left.
TEST(Outputs, AreReplacedWholeOrNotAtAll) {
  for (const char* output : {"out.csv", "v.txt", "v.pdf"}) {
    SCOPED_TRACE(output);
    platform::FaultyFileSystem faulty(platform::HostFileSystem());
    Planted p;
    const platform::DosNames names(faulty, p.cat.folder.path(), [](char) { return std::string(); });
    std::ofstream(p.Path(output)) << "the earlier file";
    const std::vector<std::string> args = {std::string(output).ends_with(".csv") ? "export-csv" : "valuation-report",
                                           p.Path(output)};
    int failures = 0;
    for (int n = 1;; ++n) {
      faulty.FillDiskAt(n);
      const Ran r = RunArgs(names, args);
      faulty.FillDiskAt(0);
      EXPECT_FALSE(fs::exists(p.Path(std::string(output) + ".NEW"))) << n;
      if (r.status == 0) break;
      ++failures;
      EXPECT_NE(r.err.find(p.Path(output) + ": the disk is full"), std::string::npos) << r.err;
      ASSERT_EQ(Contents(p.Path(output)), "the earlier file") << n;
    }
    EXPECT_GT(failures, 0);
    EXPECT_NE(Contents(p.Path(output)), "the earlier file");
  }
}

// A FIFO read by another program, and a device such as /dev/null (made
// here as a copy of it where mknod is allowed): the output goes into them,
// and no plain file takes their place.
TEST(Outputs, ADeviceOrAPipeIsWrittenIntoNotReplaced) {
  Planted p;
  ASSERT_EQ(RunArgs(p.cat.dos_names, {"export-csv", p.Path("file.csv")}).status, 0);
  const std::string exported = Contents(p.Path("file.csv"));

  ASSERT_EQ(::mkfifo(p.Path("pipe.csv").c_str(), 0600), 0);
  std::string piped;
  std::thread reader([&] { piped = Contents(p.Path("pipe.csv")); });
  const Ran to_pipe = RunArgs(p.cat.dos_names, {"export-csv", p.Path("pipe.csv")});
  // An export that never opened the pipe still lets the reader end.
  if (const int unblock = ::open(p.Path("pipe.csv").c_str(), O_WRONLY | O_NONBLOCK); unblock >= 0) ::close(unblock);
  reader.join();
  EXPECT_EQ(to_pipe.status, 0) << to_pipe.err;
  EXPECT_EQ(piped, exported);
  EXPECT_TRUE(fs::is_fifo(p.Path("pipe.csv")));
  EXPECT_FALSE(fs::exists(p.Path("pipe.csv.NEW")));

  if (::mknod(p.Path("null.csv").c_str(), S_IFCHR | 0600, makedev(1, 3)) != 0) {
    GTEST_SKIP() << "no device made here (mknod needs root): the device case is not tried";
  }
  const Ran to_device = RunArgs(p.cat.dos_names, {"export-csv", p.Path("null.csv")});
  EXPECT_EQ(to_device.status, 0) << to_device.err;
  EXPECT_TRUE(fs::is_character_file(p.Path("null.csv")));
  EXPECT_FALSE(fs::exists(p.Path("null.csv.NEW")));
}

}  // namespace
}  // namespace utility
