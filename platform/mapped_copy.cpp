#include "platform/mapped_copy.h"

#include <atomic>
#include <csetjmp>
#include <csignal>
#include <cstring>

namespace platform {
namespace {

// Where a fault goes back to while a read runs; null otherwise.
thread_local sigjmp_buf* t_copy_return = nullptr;
struct sigaction g_previous;

void OnBusError(int sig) {
  ResumeFaultedCopy();
  // A fault of some other code: the handler from before takes it, or the
  // default ends the process as it would have without this one.
  sigaction(SIGBUS, &g_previous, nullptr);
  raise(sig);
}

// Installed once, the first time a copy runs; handlers installed later
// (the terminal's crash path) call ResumeFaultedCopy themselves.
void InstallHandler() {
  static const bool installed = [] {
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = OnBusError;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_NODEFER;  // a later fault of another copy is caught too
    sigaction(SIGBUS, &sa, &g_previous);
    return true;
  }();
  (void)installed;
}

}  // namespace

void ResumeFaultedCopy() noexcept {
  if (t_copy_return != nullptr) siglongjmp(*t_copy_return, 1);
}

bool ReadFromMapping(void (*read)(void* context), void* context) noexcept {
  InstallHandler();
  // The signal mask is not saved on every read (that would cost a system
  // call each time); a handler that did not defer SIGBUS left it blocked,
  // so the way back unblocks it.
  sigjmp_buf back;
  if (sigsetjmp(back, 0) != 0) {
    t_copy_return = nullptr;
    sigset_t bus;
    sigemptyset(&bus);
    sigaddset(&bus, SIGBUS);
    sigprocmask(SIG_UNBLOCK, &bus, nullptr);
    return false;
  }
  t_copy_return = &back;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  read(context);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  t_copy_return = nullptr;
  return true;
}

bool CopyFromMapping(std::uint8_t* into, const std::uint8_t* from, std::size_t n) noexcept {
  struct Copy {
    std::uint8_t* into;
    const std::uint8_t* from;
    std::size_t n;
  } copy{into, from, n};
  return ReadFromMapping(
      [](void* c) {
        const auto* x = static_cast<Copy*>(c);
        std::memcpy(x->into, x->from, x->n);
      },
      &copy);
}

}  // namespace platform
