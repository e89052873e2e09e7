// peak_memory COMMAND [ARGUMENTS...]: runs the command, its output left as
// it is, then prints on standard error its wall time in seconds and its
// peak resident memory in KiB ("0.27 8016"); exits with the command's
// status. For timing the real programs without GNU time.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: peak_memory COMMAND [ARGUMENTS...]\n");
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child < 0) return 1;
  if (child == 0) {
    execvp(argv[1], argv + 1);
    std::perror(argv[1]);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) return 1;
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::fprintf(stderr, "%.3f %ld\n", took.count(), usage.ru_maxrss);  // ru_maxrss is in KiB
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
