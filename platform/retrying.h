#pragma once
// Calls a system call again for as long as a signal interrupts it (-1 with
// errno EINTR); gives its last result.

#include <cerrno>

namespace platform {

template <typename Call>
auto Retrying(Call call) {
  decltype(call()) r;
  do {
    r = call();
  } while (r < 0 && errno == EINTR);
  return r;
}

}  // namespace platform
