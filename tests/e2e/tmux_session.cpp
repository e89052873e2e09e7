#include "tests/e2e/tmux_session.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace e2e {
namespace {

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) {
    if (c == '\'') {
      q += "'\\''";
    } else {
      q += c;
    }
  }
  return q + "'";
}

std::string RunCommand(const std::string& cmd) {
  std::string out;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (p == nullptr) return out;
  std::array<char, 4096> buf;
  std::size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
  ::pclose(p);
  return out;
}

// Whether a process or one below it is on a processor or waiting for one,
// or in a wait nothing interrupts (a disk write): a program drawing its
// screen is, between the many writes one screen takes.
bool AnyBusy(int pid) {
  std::error_code ec;
  for (const auto& task :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    std::ifstream stat(task.path() / "stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t close = line.rfind(')');
    const char state = close != std::string::npos && close + 2 < line.size() ? line[close + 2] : '?';
    if (state == 'R' || state == 'D') return true;
    std::ifstream children(task.path() / "children");
    for (int child = 0; children >> child;) {
      if (AnyBusy(child)) return true;
    }
  }
  return false;
}

}  // namespace

std::string BinFolder() {
  const char* b = std::getenv("ARMOTHEK_BIN");
  return b != nullptr ? b : "build/bin";
}

TmuxSession::TmuxSession(const std::string& program, const std::string& folder,
                         const std::vector<std::string>& env,
                         const std::vector<std::string>& args) {
  std::string name = (std::filesystem::temp_directory_path() / "armothek-e2e-XXXXXX").string();
  if (::mkdtemp(name.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  folder_ = name;
  socket_ = folder_ + "/tmux";
  status_file_ = folder_ + "/status";
  sanitizer_log_ = folder_ + "/sanitizer";
  // tmux cannot always tell a dead pane's exit status (its SIGCHLD may be
  // taken by the utmp helper), so the shell around the program writes it.
  // bash waits for a program that handles Ctrl-C itself and goes on, and
  // it ignores a hang-up (the program sets its own handling), so that it
  // outlives a closed window to write the status; it then passes no
  // hang-up on to the program, which has to notice the closed window itself.
  std::string cmd = "trap '' HUP; cd " + Quote(folder) + " && env -u LINES -u COLUMNS -u ARMOTHEK_DATA TERM=tmux-256color";
  for (const std::string& e : env) cmd += " " + Quote(e);
  // A report would otherwise be drawn over the program's screen, where no
  // test reads it; each program of the session writes its own file.
  for (const char* options : {"ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
    const char* given = std::getenv(options);
    cmd += " " + Quote(std::string(options) + "=" + (given != nullptr ? given : "") +
                       ":log_path=" + sanitizer_log_);
  }
  cmd += " " + Quote(program.starts_with('/') ? program : BinFolder() + "/" + program);
  for (const std::string& a : args) cmd += " " + Quote(a);
  cmd += "; echo $? > " + Quote(status_file_);
  // The shell then keeps the terminal open until the window closes: tmux
  // drops what a program wrote last when it sees the pane's shell end
  // before it has read that, as a busy machine makes it do now and then.
  cmd += "; while read -r _; do :; done";
  // Should the shell end all the same, the pane stays, so that what it
  // wrote can be read.
  const int shell = std::atoi(
      Tmux("-f /dev/null start-server \\; set -g default-shell /bin/bash \\; "
           "set -g remain-on-exit on \\; set -g remain-on-exit-format '' \\; "
           "new-session -d -P -F '#{pane_pid}' -x 80 -y 25 " + Quote(cmd)).c_str());
  Tmux("set -s escape-time 10");
  // The shell is held by a pidfd, so that the wait at the end is for this
  // very process. Once its pane is dead the shell may have been reaped and
  // its number taken by another process; it has then ended anyway.
  if (shell > 0) shell_ = static_cast<int>(::syscall(SYS_pidfd_open, shell, 0));
  shell_pid_ = shell;
  if (shell_ >= 0 && Tmux("display -p '#{pane_dead}'").rfind('0', 0) != 0) {
    ::close(shell_);
    shell_ = -1;
  }
}

TmuxSession::~TmuxSession() {
  Tmux("kill-server");
  WaitForShellToEnd();
  std::error_code ec;
  // The sanitizers add the process number to the log's name.
  const std::filesystem::path log(sanitizer_log_);
  for (const auto& f : std::filesystem::directory_iterator(log.parent_path(), ec)) {
    if (f.path().filename().string().rfind(log.filename().string() + ".", 0) != 0) continue;
    std::ifstream in(f.path());
    std::stringstream report;
    report << in.rdbuf();
    ADD_FAILURE() << "a program in the session made a sanitizer report:\n" << report.str();
  }
  std::filesystem::remove_all(folder_, ec);
}

void TmuxSession::WaitForShellToEnd() {
  if (shell_ < 0) return;
  // The window closed, its program gets the hang-up and ends, and then the
  // shell, which writes the status.
  constexpr int kWaitMs = 30'000;
  pollfd ended{shell_, POLLIN, 0};
  if (::poll(&ended, 1, kWaitMs) == 0) {
    ADD_FAILURE() << "the program did not end within " << kWaitMs / 1000
                  << " s of its window closing";
    // The shell, still running, leads the process group its program runs in.
    ::kill(-shell_pid_, SIGKILL);
  }
  ::close(shell_);
  shell_ = -1;
}

void TmuxSession::Settle() {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (ShellRunning() && AnyBusy(shell_pid_) && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // What the programs wrote is in the terminal; one more request lets
  // tmux take it in before the screen is read.
  Tmux("display -p ''");
}

bool TmuxSession::ShellRunning() {
  if (shell_ < 0) return false;
  pollfd ended{shell_, POLLIN, 0};
  return ::poll(&ended, 1, 0) == 0;
}

std::string TmuxSession::Tmux(const std::string& args) {
  return RunCommand("tmux -S " + Quote(socket_) + " " + args + " 2>/dev/null");
}

void TmuxSession::Keys(const std::vector<std::string>& keys) {
  for (const std::string& k : keys) {
    Tmux("send-keys " + Quote(k));
    // A key after Esc must come later than the Esc delay, or the terminal
    // takes the two as one sequence.
    std::this_thread::sleep_for(std::chrono::milliseconds(k == "Escape" ? 80 : 20));
  }
}

void TmuxSession::Text(const std::string& text) {
  Tmux("send-keys -l " + Quote(text));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

void TmuxSession::Bytes(const std::string& hex) {
  Tmux("send-keys -H " + hex);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

void TmuxSession::Resize(int cols, int rows) {
  Tmux("set -g window-size manual \\; resize-window -x " + std::to_string(cols) + " -y " +
       std::to_string(rows));
}

std::vector<std::string> TmuxSession::Screen() {
  Settle();
  std::vector<std::string> rows;
  std::istringstream in(Tmux("capture-pane -p"));
  std::string line;
  while (std::getline(in, line) && rows.size() < 25) rows.push_back(line);
  rows.resize(25);
  return rows;
}

std::string TmuxSession::Row(int row) { return Screen()[row - 1]; }

std::string TmuxSession::RowWithAttributes(int row) {
  Settle();
  return Tmux("capture-pane -p -e -S " + std::to_string(row - 1) + " -E " + std::to_string(row - 1));
}

bool TmuxSession::WaitFor(const std::string& text, std::chrono::milliseconds timeout) {
  auto until = std::chrono::steady_clock::now() + timeout;
  do {
    for (const std::string& r : Screen()) {
      if (r.find(text) != std::string::npos) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  } while (std::chrono::steady_clock::now() < until);
  return false;
}

bool TmuxSession::WaitForGone(const std::string& text, std::chrono::milliseconds timeout) {
  auto until = std::chrono::steady_clock::now() + timeout;
  do {
    const std::vector<std::string> rows = Screen();
    if (std::none_of(rows.begin(), rows.end(),
                     [&](const std::string& r) { return r.find(text) != std::string::npos; })) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  } while (std::chrono::steady_clock::now() < until);
  return false;
}

void TmuxSession::CloseWindow() { Tmux("kill-session"); }

bool TmuxSession::Signal(int signal) {
  // The pane runs a shell whose one child is the program.
  const std::string shell = Tmux("display -p '#{pane_pid}'");
  std::ifstream children("/proc/" + std::to_string(std::atoi(shell.c_str())) + "/task/" +
                         std::to_string(std::atoi(shell.c_str())) + "/children");
  int pid = 0;
  return children >> pid && pid > 0 && ::kill(pid, signal) == 0;
}

int TmuxSession::WaitForExit(std::chrono::milliseconds timeout) {
  auto until = std::chrono::steady_clock::now() + timeout;
  do {
    std::ifstream in(status_file_);
    int status = -1;
    if (in >> status) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  } while (std::chrono::steady_clock::now() < until);
  return -1;
}

int TmuxSession::ProgramPid() {
  const std::string shell = Tmux("display -p '#{pane_pid}'");
  if (shell.empty()) return 0;
  const int pid = std::atoi(shell.c_str());
  std::ifstream children("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
  int child = 0;
  children >> child;
  return child;
}

}  // namespace e2e
