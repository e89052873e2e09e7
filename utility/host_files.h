#pragma once
// Whole-file operations on DOS-named files for the rebuild and the backup:
// every failure is thrown as DosError with the program's error number, as
// the record files do.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_names.h"

namespace utility {

// The host path of a DOS name.
std::string HostPath(const platform::DosNames& names, std::string_view dos_name);

bool FileExists(const platform::DosNames& names, const std::string& host);

// Writes `bytes` as a new file at host (an old file of that name is
// removed first), forced to the disk before it is closed.
void WriteNewFile(const platform::DosNames& names, const std::string& host,
                  const std::vector<std::uint8_t>& bytes);

std::vector<std::uint8_t> ReadWholeFile(const platform::DosNames& names, const std::string& host);

void RemoveFile(const platform::DosNames& names, const std::string& host);

// Removes the file when it is there; never throws (used while cleaning up
// after another failure).
void RemoveQuietly(const platform::DosNames& names, const std::string& host) noexcept;

// Moves from over to, replacing to in one step.
void ReplaceFile(const platform::DosNames& names, const std::string& from, const std::string& to);

}  // namespace utility
