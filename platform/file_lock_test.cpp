#include "platform/file_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "platform/test_folder.h"

namespace platform {
namespace {

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

int HolderIn(const std::string& path) { return std::atoi(FileText(path).c_str()); }

// A child process that takes the lock and reports, then on each request of
// its parent begins ('b') or ends ('e') a write section and reports, and
// holds the lock until its parent closes the pipe; it exits then, and the
// kernel drops the lock.
class LockingChild {
 public:
  explicit LockingChild(const std::string& path) {
    int to_child[2];
    int from_child[2];
    if (::pipe(to_child) != 0 || ::pipe(from_child) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(to_child[1]);
      ::close(from_child[0]);
      FileLock lock;
      const char taken = FileLock::Take(path, &lock).outcome == LockOutcome::kTaken ? 'y' : 'n';
      (void)!::write(from_child[1], &taken, 1);
      char c;
      while (::read(to_child[0], &c, 1) == 1) {
        char result = 'e';
        if (c == 'b') result = lock.BeginWrite() == 0 ? 'w' : 'r';
        if (c == 'e') lock.EndWrite();
        (void)!::write(from_child[1], &result, 1);
      }
      ::_exit(0);
    }
    ::close(to_child[0]);
    ::close(from_child[1]);
    to_ = to_child[1];
    from_ = from_child[0];
    char taken = 'n';
    if (::read(from_, &taken, 1) == 1) taken_ = taken == 'y';
  }
  ~LockingChild() { End(); }

  bool taken() const { return taken_; }
  pid_t pid() const { return pid_; }
  // True when the child may write (FileLock::BeginWrite gave 0).
  bool BeginWrite() { return Ask('b') && Answer() == 'w'; }
  void EndWrite() {
    Ask('e');
    Answer();
  }
  // The request alone, and the answer when it comes.
  bool Ask(char request) { return ::write(to_, &request, 1) == 1; }
  char Answer() {
    char c = 0;
    return ::read(from_, &c, 1) == 1 ? c : 0;
  }
  // Whether an answer came within the time.
  bool Answered(int milliseconds) {
    struct pollfd p {from_, POLLIN, 0};
    return ::poll(&p, 1, milliseconds) == 1;
  }
  void End() {
    if (to_ >= 0) ::close(to_);
    if (from_ >= 0) ::close(from_);
    to_ = from_ = -1;
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int to_ = -1;
  int from_ = -1;
  bool taken_ = false;
};

TEST(FileLock, AnotherProcessHoldsTheLockUntilItEnds) {
  TestFolder dir;
  const std::string path = dir / "GUNSXX.LCK";
  LockingChild child(path);
  ASSERT_TRUE(child.taken());

  FileLock mine;
  const LockAttempt refused = FileLock::Take(path, &mine);
  EXPECT_EQ(refused.outcome, LockOutcome::kHeld);
  EXPECT_EQ(refused.holder_pid, child.pid());
  EXPECT_FALSE(mine.held());

  child.End();  // the holder ends without letting go on its own
  const LockAttempt taken = FileLock::Take(path, &mine);
  EXPECT_EQ(taken.outcome, LockOutcome::kTaken);
  EXPECT_TRUE(mine.held());
  EXPECT_EQ(mine.path(), path);
  EXPECT_EQ(HolderIn(path), ::getpid());
}

TEST(FileLock, TakingAnotherLetsGoOfTheFirstOnlyAfterwards) {
  TestFolder dir;
  FileLock lock;
  ASSERT_EQ(FileLock::Take(dir / "GUNSXX.LCK", &lock).outcome, LockOutcome::kTaken);
  ASSERT_EQ(FileLock::Take(dir / "ARMSXX.LCK", &lock).outcome, LockOutcome::kTaken);
  EXPECT_EQ(lock.path(), dir / "ARMSXX.LCK");

  // Shows from outside which lock is left: the first file can be locked again, the second is still
  // refused.
  LockingChild first(dir / "GUNSXX.LCK");
  EXPECT_TRUE(first.taken());
  // This child also inherits the write end that keeps `first` waiting, so it has to end before
  // `first` does. Destruction in reverse order sees to that.
  LockingChild second(dir / "ARMSXX.LCK");
  EXPECT_FALSE(second.taken());
}

TEST(FileLock, TheLockFileIsMadeForItsOwnerAlone) {
  TestFolder dir;
  const mode_t old_mask = ::umask(022);
  FileLock lock;
  ASSERT_EQ(FileLock::Take(dir / "GUNSXX.LCK", &lock).outcome, LockOutcome::kTaken);
  ::umask(old_mask);
  struct stat st;
  ASSERT_EQ(::stat((dir / "GUNSXX.LCK").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(FileLock, AFileThatCannotBeOpenedGivesItsError) {
  TestFolder dir;
  std::filesystem::create_directory(dir / "GUNSXX.LCK");
  // The first path fails because O_CREAT makes a missing file but not its missing folder; the
  // second names a folder, which cannot be opened for writing.
  const struct {
    std::string path;
    int error;
  } cases[] = {
      {dir / "MISSING/GUNSXX.LCK", ENOENT},
      {dir / "GUNSXX.LCK", EISDIR},
  };
  for (const auto& c : cases) {
    FileLock lock;
    const LockAttempt a = FileLock::Take(c.path, &lock);
    EXPECT_EQ(a.outcome, LockOutcome::kFailed) << c.path;
    EXPECT_EQ(a.error, c.error) << c.path;
    EXPECT_FALSE(a.reason.empty()) << c.path;
    EXPECT_FALSE(lock.held());
  }
}

// Something planted at the lock file's name is refused with its name, and
// neither it nor what it leads to is touched.
TEST(FileLock, ALinkOrAnythingButAPlainFileAtTheNameIsRefusedAndLeftAlone) {
  const struct {
    const char* what;
    std::function<void(const TestFolder&)> plant;
    const char* reason;
  } cases[] = {
      {"a link to another file",
       [](const TestFolder& d) { std::filesystem::create_symlink(d / "VICTIM", d / "GUNSXX.LCK"); },
       "GUNSXX.LCK is a symbolic link"},
      {"a link to nothing",
       [](const TestFolder& d) { std::filesystem::create_symlink(d / "NEW", d / "GUNSXX.LCK"); },
       "GUNSXX.LCK is a symbolic link"},
      {"a second name of another file",
       [](const TestFolder& d) { std::filesystem::create_hard_link(d / "VICTIM", d / "GUNSXX.LCK"); },
       "GUNSXX.LCK has other names (hard links)"},
      {"a pipe", [](const TestFolder& d) { ::mkfifo((d / "GUNSXX.LCK").c_str(), 0600); },
       "GUNSXX.LCK is not a plain file"},
  };
  for (const auto& c : cases) {
    TestFolder dir;
    WriteFile(dir / "VICTIM", "the user's own words\n");
    c.plant(dir);
    FileLock lock;
    const LockAttempt a = FileLock::Take(dir / "GUNSXX.LCK", &lock);
    EXPECT_EQ(a.outcome, LockOutcome::kFailed) << c.what;
    EXPECT_EQ(a.error, 0) << c.what;
    EXPECT_EQ(a.reason, c.reason) << c.what;
    EXPECT_FALSE(lock.held()) << c.what;
    EXPECT_EQ(FileText(dir / "VICTIM"), "the user's own words\n") << c.what;
    EXPECT_FALSE(std::filesystem::exists(dir / "NEW")) << c.what;
  }
}

// Whatever happens to the lock file's name while a program holds the lock,
// no second program gets it, and the holder's number stays known: at
// once through the claim, and in the file at the name again once the
// holder has put one back before its next write.
TEST(FileLock, NoWayOfLosingTheLockFileLetsASecondProgramIn) {
  const struct {
    const char* how;
    // Loses the lock file of the catalogue in `dir`; gives the lock file's
    // path afterwards.
    std::function<std::string(const std::string& dir)> lose;
    bool put_back;  // the holder can put a plain file back at the name
  } cases[] = {
      {"removed", [](const std::string& d) { std::filesystem::remove(d + "/GUNSXX.LCK"); return d + "/GUNSXX.LCK"; }, true},
      {"renamed away",
       [](const std::string& d) {
         std::filesystem::rename(d + "/GUNSXX.LCK", d + "/OLD.LCK");
         return d + "/GUNSXX.LCK";
       },
       true},
      {"replaced by another file",
       [](const std::string& d) {
         WriteFile(d + "/NEW", "");
         std::filesystem::rename(d + "/NEW", d + "/GUNSXX.LCK");
         return d + "/GUNSXX.LCK";
       },
       true},
      {"removed, its folder renamed",
       [](const std::string& d) {
         std::filesystem::remove(d + "/GUNSXX.LCK");
         std::filesystem::rename(d + "/CAT", d + "/MOVED");
         return d + "/MOVED/GUNSXX.LCK";
       },
       true},
      {"replaced by a link",
       [](const std::string& d) {
         std::filesystem::remove(d + "/GUNSXX.LCK");
         std::filesystem::create_symlink(d + "/VICTIM", d + "/GUNSXX.LCK");
         return d + "/GUNSXX.LCK";
       },
       false},
  };
  for (const auto& c : cases) {
    TestFolder top;
    std::filesystem::create_directory(top / "CAT");
    const bool in_folder = std::string(c.how).find("folder") != std::string::npos;
    const std::string dir = in_folder ? top / "CAT" : top.path();
    WriteFile(top / "VICTIM", "the user's own words\n");
    LockingChild holder(dir + "/GUNSXX.LCK");
    ASSERT_TRUE(holder.taken()) << c.how;

    const std::string path = c.lose(in_folder ? top.path() : dir);
    FileLock second;
    LockAttempt a = FileLock::Take(path, &second);
    EXPECT_EQ(a.outcome, LockOutcome::kHeld) << c.how;
    EXPECT_EQ(a.holder_pid, holder.pid()) << c.how;

    EXPECT_TRUE(holder.BeginWrite()) << c.how;  // the claim keeps the others out
    if (c.put_back) {
      EXPECT_EQ(HolderIn(path), holder.pid()) << c.how;
      struct stat st;
      ASSERT_EQ(::lstat(path.c_str(), &st), 0) << c.how;
      EXPECT_TRUE(S_ISREG(st.st_mode)) << c.how;
    }
    EXPECT_EQ(FileText(top / "VICTIM"), "the user's own words\n") << c.how;
    a = FileLock::Take(path, &second);
    EXPECT_EQ(a.outcome, LockOutcome::kHeld) << c.how;
    EXPECT_EQ(a.holder_pid, holder.pid()) << c.how;

    holder.End();
    EXPECT_EQ(FileLock::Take(path, &second).outcome,
              c.put_back ? LockOutcome::kTaken : LockOutcome::kFailed)
        << c.how;
  }
}

// A lock file at the name that another program holds (one the claim does
// not reach, here this test's own lock on the file) stops the holder's
// writes.
TEST(FileLock, TheHolderMayNotWriteWhenAnotherHoldsTheFileAtTheName) {
  TestFolder dir;
  LockingChild holder(dir / "GUNSXX.LCK");
  ASSERT_TRUE(holder.taken());
  std::filesystem::remove(dir / "GUNSXX.LCK");
  const int other = ::open((dir / "GUNSXX.LCK").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(other, 0);
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  ASSERT_EQ(::fcntl(other, F_OFD_SETLK, &whole), 0);

  EXPECT_FALSE(holder.BeginWrite());
  ::close(other);
  EXPECT_TRUE(holder.BeginWrite());
  EXPECT_EQ(HolderIn(dir / "GUNSXX.LCK"), holder.pid());
}

// A reader reads between two write sections: it waits for the section
// under way to end, and the writer's next section waits for the reader.
TEST(FileLock, AReaderAndTheWriterTakeTurns) {
  TestFolder dir;
  const std::string path = dir / "GUNSXX.LCK";
  LockingChild writer(path);
  ASSERT_TRUE(writer.taken());
  ASSERT_TRUE(writer.BeginWrite());
  const std::uint64_t in_section = SaveCount(path);
  EXPECT_EQ(in_section % 2, 1u);

  int reads = 0;
  std::uint64_t seen = 0;
  std::thread ender([&] {
    ::usleep(30'000);
    writer.EndWrite();
  });
  BesideWriter r = ReadBesideWriter(path, [&] {
    ++reads;
    seen = SaveCount(path);
  });
  ender.join();
  ASSERT_TRUE(r.ok()) << r.error << r.reason;
  EXPECT_EQ(reads, 1);
  EXPECT_EQ(seen, in_section + 1);  // the section had ended
  EXPECT_EQ(r.count, seen);

  bool waited = false;
  r = ReadBesideWriter(path, [&] {
    writer.Ask('b');
    waited = !writer.Answered(50);  // the writer waits while the reader reads
  });
  EXPECT_TRUE(waited);
  EXPECT_EQ(writer.Answer(), 'w');
  EXPECT_EQ(SaveCount(path), r.count + 1);
}

TEST(FileLock, AReadWithoutALockFileIsMadeAgainWhenOneAppears) {
  TestFolder dir;
  const std::string path = dir / "GUNSXX.LCK";
  FileLock writer;
  int reads = 0;
  const BesideWriter r = ReadBesideWriter(path, [&] {
    if (++reads == 1) {
      ASSERT_EQ(FileLock::Take(path, &writer).outcome, LockOutcome::kTaken);
    }
  });
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(reads, 2);
  EXPECT_EQ(r.count, 0u);
  writer.Release();

  std::filesystem::remove(path);
  reads = 0;
  EXPECT_EQ(ReadBesideWriter(path, [&] { ++reads; }).count, kNoSaveCount);
  EXPECT_EQ(reads, 1);
  EXPECT_FALSE(std::filesystem::exists(path));  // a reader makes no file

  std::filesystem::create_symlink(dir / "ELSEWHERE", path);
  reads = 0;
  const BesideWriter refused = ReadBesideWriter(path, [&] { ++reads; });
  EXPECT_EQ(refused.reason, "GUNSXX.LCK is a symbolic link");
  EXPECT_EQ(reads, 0);
}

// A reader that reaches the catalogue through a lock file put in place of
// the holder's keeps the holder waiting too once it takes that file over.
TEST(FileLock, AReaderOfAReplacedLockFileHoldsTheWriterBack) {
  TestFolder dir;
  const std::string path = dir / "GUNSXX.LCK";
  LockingChild writer(path);
  ASSERT_TRUE(writer.taken());
  WriteFile(dir / "NEW", "");
  std::filesystem::rename(dir / "NEW", path);
  bool waited = false;
  const BesideWriter r = ReadBesideWriter(path, [&] {
    writer.Ask('b');
    waited = !writer.Answered(50);
  });
  ASSERT_TRUE(r.ok());
  EXPECT_TRUE(waited);
  EXPECT_EQ(writer.Answer(), 'w');
  EXPECT_EQ(HolderIn(path), writer.pid());  // taken over
}

TEST(FileLock, AHandedOnLockStaysTakenUntilTheNextProgramTakesItOver) {
  TestFolder dir;
  const std::string path = dir / "GUNSXX.LCK";
  {
    FileLock lock;
    ASSERT_EQ(FileLock::Take(path, &lock).outcome, LockOutcome::kTaken);
    lock.HandOnAtStart();
    EXPECT_FALSE(lock.held());
  }  // as the handing program's state goes before its execv
  FileLock probe;
  EXPECT_EQ(FileLock::Take(path, &probe).outcome, LockOutcome::kHeld);
  // Lost in between, as the started program begins.
  std::filesystem::rename(path, dir / "OLD.LCK");

  FileLock inherited = FileLock::Inherited();
  EXPECT_TRUE(inherited.held());
  EXPECT_EQ(inherited.path(), path);
  EXPECT_EQ(std::getenv("ARMOTHEK_LOCK"), nullptr);  // taken over once only
  EXPECT_EQ(HolderIn(path), ::getpid());            // put back at once
  EXPECT_EQ(FileLock::Take(path, &probe).outcome, LockOutcome::kHeld);
  inherited.Release();
  EXPECT_EQ(FileLock::Take(path, &probe).outcome, LockOutcome::kTaken);
}

TEST(FileLock, AHandOverThatNamesNoLockIsIgnored) {
  for (const char* bad : {"x", "12", "-1 -1 /tmp/GUNSXX.LCK", "999 -1 /tmp/X", "999 x /tmp/X"}) {
    ::setenv("ARMOTHEK_LOCK", bad, 1);
    EXPECT_FALSE(FileLock::Inherited().held()) << bad;
    EXPECT_EQ(std::getenv("ARMOTHEK_LOCK"), nullptr) << bad;
  }
}

}  // namespace
}  // namespace platform
