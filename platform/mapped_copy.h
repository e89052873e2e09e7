#pragma once
// Copying bytes out of a read-only mapping of a file. Another program may
// shorten the file while it is mapped (a backup copied over it); touching
// a mapped page past the file's new end then raises SIGBUS, which would
// end the process. CopyFromMapping turns that fault into a failed copy, so
// that the reader can fall back to reading the file by calls and report
// what it finds there.

#include <cstddef>
#include <cstdint>

namespace platform {

// Copies n bytes from `from`, inside a mapping, to `into`; false when the
// mapped file no longer holds them (the bytes of `into` are then undefined).
bool CopyFromMapping(std::uint8_t* into, const std::uint8_t* from, std::size_t n) noexcept;

// For every other SIGBUS handler of the process, which has to call it
// first: when the fault came from a copy above, it goes back into that
// copy, which then fails; otherwise it returns and the handler goes on.
void ResumeFaultedCopy() noexcept;

}  // namespace platform
