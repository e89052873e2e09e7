/*
 * Runs FileLock against real kernel locks on files in a TestFolder. LockingChild supplies a second
 * process as the rival holder: it reports over one pipe whether it got the lock and waits on
 * another until the test ends it. The hand-over tests stay in one process, with HandOnAtStart()
 * and Inherited() meeting through the environment variable. A second Take() there still meets a
 * real conflict, because flock(2) belongs to the open file and each Take() opens the path anew.
 */
#include "platform/file_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/test_folder.h"

namespace platform {
namespace {

// A child process that takes the lock, reports, and holds it until its
// parent closes the pipe; it exits then, and the kernel drops the lock.
class LockingChild {
 public:
  explicit LockingChild(const std::string& path) {
    int to_child[2];
    int from_child[2];
    if (::pipe(to_child) != 0 || ::pipe(from_child) != 0) return;
    pid_ = ::fork();
    // Each side closes the pipe ends it does not use. Were the child to keep its copy of
    // to_child[1], its read below would never see the end of the pipe and End() would wait for
    // ever. The child leaves by _exit, so it runs none of the test program's exit handlers or
    // destructors.
    if (pid_ == 0) {
      ::close(to_child[1]);
      ::close(from_child[0]);
      FileLock lock;
      const char taken = FileLock::Take(path, &lock).outcome == LockOutcome::kTaken ? 'y' : 'n';
      (void)!::write(from_child[1], &taken, 1);
      char c;
      (void)!::read(to_child[0], &c, 1);  // until the parent lets go
      ::_exit(0);
    }
    ::close(to_child[0]);
    ::close(from_child[1]);
    release_ = to_child[1];
    char taken = 'n';
    // Blocks until the child has tried the lock, so the outcome is settled once the constructor
    // returns. A child that dies before reporting gives a read of 0 bytes, and taken_ stays false.
    if (::read(from_child[0], &taken, 1) == 1) taken_ = taken == 'y';
    ::close(from_child[0]);
  }
  ~LockingChild() { End(); }

  bool taken() const { return taken_; }
  pid_t pid() const { return pid_; }
  // The close must come before the wait, since it is what lets the child exit. Waiting for the
  // exit means the lock is gone when End() returns. Both members go back to -1, so the
  // destructor's call after an explicit End() does nothing.
  void End() {
    if (release_ >= 0) ::close(release_);
    release_ = -1;
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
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

TEST(FileLock, AHandedOnLockStaysTakenUntilTheNextProgramTakesItOver) {
  TestFolder dir;
  const std::string path = dir / "GUNSXX.LCK";
  {
    FileLock lock;
    ASSERT_EQ(FileLock::Take(path, &lock).outcome, LockOutcome::kTaken);
    // Gives up the object's descriptor without closing it, so the destructor at the end of this
    // block has nothing to release.
    lock.HandOnAtStart();
    EXPECT_FALSE(lock.held());
  }  // as the handing program's state goes before its execv
  FileLock probe;
  EXPECT_EQ(FileLock::Take(path, &probe).outcome, LockOutcome::kHeld);

  FileLock inherited = FileLock::Inherited();
  EXPECT_TRUE(inherited.held());
  EXPECT_EQ(inherited.path(), path);
  EXPECT_EQ(std::getenv("ARMOTHEK_LOCK"), nullptr);  // taken over once only
  EXPECT_EQ(FileLock::Take(path, &probe).outcome, LockOutcome::kHeld);
  inherited.Release();
  EXPECT_EQ(FileLock::Take(path, &probe).outcome, LockOutcome::kTaken);
}

TEST(FileLock, AHandOverOfAnotherFileIsNotTakenOver) {
  TestFolder dir;
  FileLock lock;
  ASSERT_EQ(FileLock::Take(dir / "GUNSXX.LCK", &lock).outcome, LockOutcome::kTaken);
  lock.HandOnAtStart();
  // The file at the named path is another one now (the handed-on
  // descriptor stays open until the test program ends).
  std::filesystem::rename(dir / "GUNSXX.LCK", dir / "OLD.LCK");
  // The handed-on lock went with the renamed file, so a new file is created and locked here. Its
  // inode differs from that of the handed-on descriptor, and Inherited() therefore refuses.
  FileLock fresh;
  ASSERT_EQ(FileLock::Take(dir / "GUNSXX.LCK", &fresh).outcome, LockOutcome::kTaken);
  EXPECT_FALSE(FileLock::Inherited().held());
  // Inherited() clears the variable on each call, so it is set anew for each text. "x" and "12"
  // have no space to end the descriptor number, and the "-" of "-1" is not a digit.
  for (const char* bad : {"x", "12", "-1 /tmp/GUNSXX.LCK"}) {
    ::setenv("ARMOTHEK_LOCK", bad, 1);
    EXPECT_FALSE(FileLock::Inherited().held()) << bad;
  }
}

}  // namespace
}  // namespace platform
