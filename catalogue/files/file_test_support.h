#pragma once
// Helpers for the tests of the catalogue files: a catalogue in a fresh
// folder, and raw bytes of the files in it.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "catalogue/files/catalogue_files.h"
#include "platform/dos_names.h"
#include "platform/file_system.h"
#include "platform/test_folder.h"

namespace catalogue {

using ByteVector = std::vector<std::uint8_t>;

// Bytes from a string literal that may hold zero bytes.
template <std::size_t N>
ByteVector Bytes(const char (&text)[N]) {
  return ByteVector(text, text + N - 1);
}

struct TestCatalogue {
  explicit TestCatalogue(platform::FileSystem& fs = platform::HostFileSystem())
      : dos_names(fs, folder.path(), [](char) { return std::string(); }), files(dos_names) {}

  void Store(const std::string& name, const ByteVector& bytes) const {
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  ByteVector Load(const std::string& name) const {
    std::ifstream in(folder / name, std::ios::binary);
    return ByteVector(std::istreambuf_iterator<char>(in), {});
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(folder / name); }

  platform::TestFolder folder;
  platform::DosNames dos_names;
  CatalogueFiles files;
};

// Record n (from 1) of a file's bytes, zero-filled past the end.
inline ByteVector RecordOf(const ByteVector& file, std::size_t length, std::size_t n) {
  ByteVector rec(length, 0);
  for (std::size_t i = 0; i < length && (n - 1) * length + i < file.size(); ++i) {
    rec[i] = file[(n - 1) * length + i];
  }
  return rec;
}

}  // namespace catalogue
