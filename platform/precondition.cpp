/*
 * Reports a broken promise and its place on standard error, then aborts the process.
 */
#include "platform/precondition.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

void BrokenPromise(const char* promise, const char* file, int line) noexcept {
  std::fprintf(stderr, "%s:%d: broken promise: %s\n", file, line, promise);
  std::fflush(stderr);
  std::abort();
}

}  // namespace platform
