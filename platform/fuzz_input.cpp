/*
 * Cuts one fuzz input into views of its parts and lays files out in a temporary folder that a
 * single object owns. The parts point into the caller's input, so that input must outlive them.
 * Names given to the folder are joined to its path, whether a file is being written, read or
 * looked for. A folder that cannot be made throws, while a file that cannot be written ends the
 * process through FuzzFailure.
 */
#include "platform/fuzz_input.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace platform {

std::vector<std::string_view> SplitFuzzInput(std::string_view input, std::size_t parts) {
  std::vector<std::string_view> out;
  // Written as size + 1 < parts so that zero parts does not wrap round. With three parts, an input
  // holding one mark between "a" and "b" gives "a", "b" and an empty view that the resize below
  // adds.
  while (out.size() + 1 < parts) {
    const std::size_t mark = input.find(kFuzzPartMark);
    if (mark == std::string_view::npos) break;
    out.push_back(input.substr(0, mark));
    input.remove_prefix(mark + kFuzzPartMark.size());
  }
  out.push_back(input);
  out.resize(parts);
  return out;
}

void FuzzFailure(const char* what) {
  std::fprintf(stderr, "fuzz target: rule broken: %s\n", what);
  std::fflush(stderr);
  std::abort();
}

FuzzFolder& FuzzFolder::Get() {
  static FuzzFolder folder;
  return folder;
}

FuzzFolder::FuzzFolder() {
  // mkdtemp writes the chosen name over the six X's in place, so it needs a string of its own to
  // change, and path_ is taken from it only afterwards.
  std::string tmpl = (std::filesystem::temp_directory_path() / "armothek-fuzz-XXXXXX").string();
  if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

FuzzFolder::~FuzzFolder() {
  // The error code form reports a failed removal without throwing, which would end the process
  // from inside a destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string FuzzFolder::operator/(std::string_view name) const {
  return path_ + "/" + std::string(name);
}

void FuzzFolder::Clear() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(path_, ec)) {
    std::filesystem::remove_all(entry.path(), ec);
  }
}

void FuzzFolder::Lay(std::string_view name, std::string_view bytes) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(*this / name).parent_path(), ec);
  std::FILE* f = std::fopen((*this / name).c_str(), "wb");
  if (f == nullptr) FuzzFailure("the fuzz folder takes no file");
  const bool whole = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose comes first in the test so that the file is closed even after a short write. It also
  // reports bytes that fwrite had only buffered and that then failed to reach the file.
  if (std::fclose(f) != 0 || !whole) FuzzFailure("the fuzz folder takes no file");
}

std::string FuzzFolder::Bytes(std::string_view name) const {
  // A file that does not open leaves the stream failed, and the first iterator then equals the end
  // one, which gives the empty string. Holds tells a missing file from an empty one.
  std::ifstream in(*this / name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool FuzzFolder::Holds(std::string_view name) const {
  std::error_code ec;
  return std::filesystem::exists(*this / name, ec);
}

std::vector<std::string> FuzzFolder::Names() const {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(path_, ec)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace platform
