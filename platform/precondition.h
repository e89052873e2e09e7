#pragma once
// What a caller promised a routine (keys in order, a call before another),
// checked where the routine states it and kept in every build, for checks
// cheap beside the work they guard. A broken promise is a fault of the
// program: it stops at once with the promise's words on the error stream
// (std::abort, which the terminal's crash handling answers by giving the
// terminal back) rather than going on to write a wrong file.

namespace platform {

[[noreturn]] void BrokenPromise(const char* promise, const char* file, int line) noexcept;

inline void Require(bool kept, const char* promise, const char* file = __builtin_FILE(),
                    int line = __builtin_LINE()) noexcept {
  if (!kept) [[unlikely]] BrokenPromise(promise, file, line);
}

}  // namespace platform
