#pragma once
// Reading bytes of a read-only mapping of a file. Another program may
// shorten the file while it is mapped (a backup copied over it); touching
// a mapped page past the file's new end then raises SIGBUS, which would
// end the process. These readers turn that fault into a failed read, so
// that the caller can fall back to reading the file by calls and report
// what it finds there.

#include <cstddef>
#include <cstdint>

namespace platform {

// Copies n bytes from `from`, inside a mapping, to `into`; false when the
// mapped file no longer holds them (the bytes of `into` are then undefined).
bool CopyFromMapping(std::uint8_t* into, const std::uint8_t* from, std::size_t n) noexcept;

// Runs read(context), which reads a mapping in place; false when the
// mapped file no longer held the bytes it touched, and read was then cut
// short wherever it was. So read must only read the mapping and write
// plain results into context: no allocation, nothing to destroy, no
// exception, no call that may not be left half-way.
bool ReadFromMapping(void (*read)(void* context), void* context) noexcept;

// For every other SIGBUS handler of the process, which has to call it
// first: when the fault came from a read above, it goes back into that
// read, which then fails; otherwise it returns and the handler goes on.
void ResumeFaultedCopy() noexcept;

}  // namespace platform
