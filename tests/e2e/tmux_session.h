#pragma once
// Drives a real program of the suite in a detached tmux session at 80x25,
// as a user at a terminal would: send keys, read the screen back. Each
// session has a private folder of its own for its tmux server's socket, the
// program's exit status and sanitizer reports, so that nothing a session
// leaves behind is ever read by another one. In a sanitizer build the
// programs' reports go to a file instead of onto the screen, and a session
// whose programs made one fails its test. Closing a session waits for the
// shell in its pane to end, so that its program is gone and has written
// all it will; a program that outlives its closed window fails the test.

#include <chrono>
#include <string>
#include <vector>

namespace e2e {

class TmuxSession {
 public:
  // Starts `program` (a name in $ARMOTHEK_BIN, or an absolute path) with
  // `args` in `folder` with the extra environment assignments ("NAME=value").
  TmuxSession(const std::string& program, const std::string& folder,
              const std::vector<std::string>& env = {},
              const std::vector<std::string>& args = {});
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // tmux key names: "F1", "Up", "Enter", "Escape", "BSpace", or literal text
  // with `literal`.
  void Keys(const std::vector<std::string>& keys);
  void Text(const std::string& text);
  // Raw bytes as the terminal would send them, given in hex ("f6": a
  // Latin-1 ö).
  void Bytes(const std::string& hex);
  // The window's size, as a user drags it.
  void Resize(int cols, int rows);

  // The screen as 25 lines (UTF-8, trailing spaces removed). Each read of
  // the screen first waits, for a second at most, until no program in the
  // pane is running: one screen takes a program many writes, and a busy
  // machine may stop it between any two of them.
  std::vector<std::string> Screen();
  std::string Row(int row);  // 1-25
  // Row `row` with its attributes and colours as escape sequences.
  std::string RowWithAttributes(int row);

  // Waits until some row contains `text`; false after the timeout.
  bool WaitFor(const std::string& text,
               std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Waits until no row contains `text`; false after the timeout.
  bool WaitForGone(const std::string& text,
                   std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Sends a signal to the program (not to the shell around it), as `kill`
  // does. False when it is not running.
  bool Signal(int signal);
  // Closes the session's window, as a user closes a terminal: the program
  // gets its hang-up. WaitForExit still gives its status.
  void CloseWindow();

  // Waits for the program to end; its exit status, or -1 after the timeout.
  int WaitForExit(std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // The process id of the program (the child of the pane's shell); 0 when
  // there is none.
  int ProgramPid();

 private:
  std::string Tmux(const std::string& args);
  // Waits until the pane's shell has ended after the server was killed.
  void WaitForShellToEnd();
  // Waits until the pane's programs are still and tmux has taken in all
  // they wrote.
  void Settle();
  bool ShellRunning();

  std::string folder_;  // the session's private folder
  std::string socket_;
  std::string status_file_;
  std::string sanitizer_log_;  // where a sanitized program's reports go
  int shell_ = -1;             // a pidfd of the pane's shell; -1 none
  int shell_pid_ = 0;
};

// The folder of the suite's executables ($ARMOTHEK_BIN).
std::string BinFolder();

}  // namespace e2e
