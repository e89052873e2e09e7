#pragma once
// What the fuzz targets (the *_fuzz.cpp files) share: an input cut into the
// files it stands for, a folder of the process's own to lay them out in,
// and the stop that turns a broken rule into a finding.
//
// A target that reads several files takes them from one input, separated
// by kFuzzPartMark, so that the fuzzer's mutations (and its dictionary,
// which holds the mark) can change each file, and move bytes between them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

inline constexpr std::string_view kFuzzPartMark = "#ARMOTHEK-PART#";

// The input as the bytes of `parts` files, in order: cut at each mark, the
// last part taking the rest (marks included); missing parts are empty.
std::vector<std::string_view> SplitFuzzInput(std::string_view input, std::size_t parts);

// Ends the process with `what` on standard error, as a crash would, so that
// the fuzzer keeps the input that broke a rule no sanitizer watches.
[[noreturn]] void FuzzFailure(const char* what);
inline void FuzzCheck(bool holds, const char* what) {
  if (!holds) FuzzFailure(what);
}

// A folder made for the process under $TMPDIR (or /tmp) on first use and
// removed with everything in it when the process ends. Each input empties
// it first, so that no file of one input is seen by the next.
class FuzzFolder {
 public:
  static FuzzFolder& Get();

  const std::string& path() const { return path_; }
  // The host path of a name inside the folder.
  std::string operator/(std::string_view name) const;

  // Removes every file and folder inside.
  void Clear();
  // Makes the file `name` hold exactly `bytes`; a name with folders in it
  // ("CUR/GUNS.DAT") gets them made first.
  void Lay(std::string_view name, std::string_view bytes);
  // The file's bytes; empty when it is missing.
  std::string Bytes(std::string_view name) const;
  bool Holds(std::string_view name) const;
  // The names in the folder, sorted.
  std::vector<std::string> Names() const;

  FuzzFolder(const FuzzFolder&) = delete;
  FuzzFolder& operator=(const FuzzFolder&) = delete;

 private:
  FuzzFolder();
  ~FuzzFolder();
  std::string path_;
};

}  // namespace platform
