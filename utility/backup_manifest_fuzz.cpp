// Any bytes as a backup's manifest. A manifest read must hold the very
// lines the writing makes of it (the files in any order: the reading takes
// them so) and read again the same, name files only inside the backup
// folder and give each a digest of 64 lower-case hexadecimal digits; no
// manifest cut short may read as a whole one.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fuzz_input.h"
#include "utility/backup_manifest.h"

namespace {

using platform::FuzzCheck;

// A name in the folder: printable ASCII without spaces or backslashes,
// parts separated by "/", none of them empty, "." or "..".
bool InsideTheFolder(std::string_view name) {
  if (name.empty()) return false;
  for (std::size_t start = 0; start <= name.size();) {
    const std::size_t end = std::min(name.find('/', start), name.size());
    const std::string_view part = name.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return std::all_of(name.begin(), name.end(), [](char c) { return c > ' ' && c < 127 && c != '\\'; });
}

bool IsDigest(std::string_view sha) {
  return sha.size() == 64 &&
         std::all_of(sha.begin(), sha.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::vector<std::string_view> SortedLines(std::string_view text) {
  std::vector<std::string_view> lines;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const std::optional<utility::Manifest> manifest = utility::ReadManifest(bytes);
  if (!manifest) return 0;
  const std::string text = utility::ManifestText(*manifest);
  const std::string_view read(reinterpret_cast<const char*>(data), size);
  FuzzCheck(SortedLines(text) == SortedLines(read) && text.size() == size,
            "a manifest read whose lines the writing makes otherwise");
  const std::span<const std::uint8_t> written(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  FuzzCheck(utility::ReadManifest(written) == manifest, "a manifest written again reads otherwise");
  FuzzCheck(!manifest->catalogue.empty() && InsideTheFolder(manifest->catalogue), "a catalogue of no name");
  for (const auto& [name, sum] : manifest->files) {
    FuzzCheck(InsideTheFolder(name), "a file named outside the backup folder");
    FuzzCheck(IsDigest(sum.sha256), "a digest that is not 64 lower-case hexadecimal digits");
  }
  const std::size_t cut = std::hash<std::string_view>{}(text) % size;
  FuzzCheck(!utility::ReadManifest(bytes.first(cut)), "a manifest cut short read as a whole one");
  return 0;
}
