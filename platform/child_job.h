#pragma once
// A print job fed to another program's standard input: the spooler `lp`,
// or the user's own command. The program is started directly from an
// argument vector (no shell is involved unless the vector names one), with
// its output and error output sent to /dev/null so that nothing it says
// reaches the terminal the catalogue is drawn on.

#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

namespace platform {

class ChildJob {
 public:
  ChildJob() = default;
  ~ChildJob();  // finishes a job still running, ignoring its outcome
  ChildJob(const ChildJob&) = delete;
  ChildJob& operator=(const ChildJob&) = delete;

  // Starts argv[0] (looked up on PATH) with the rest as its arguments.
  // Returns 0, or the errno of the failure (ENOENT when there is no such
  // program).
  int Start(const std::vector<std::string>& argv);
  bool running() const { return pid_ > 0; }

  // Feeds all the bytes to the program. Returns 0, or the errno of the
  // failure (EPIPE when the program has stopped reading).
  int Write(std::string_view bytes);

  // Ends the program's input and waits for it. Returns true when it ran to
  // the end with exit status 0; otherwise `how_it_ended` says why not.
  bool Finish();
  // "ended with status 1", "was ended by signal 9", or "" while none ended
  // badly.
  const std::string& how_it_ended() const { return how_it_ended_; }

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
  std::string how_it_ended_;
};

}  // namespace platform
