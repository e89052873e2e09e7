/*
 * Turns a Manifest into its text and reads such text back. The reader cuts the bytes into lines,
 * lets small helpers take each line apart, and gives up at the first departure from the written
 * form, so a caller gets a whole Manifest or nothing. The helpers pass views into the caller's
 * bytes; text is copied only when it goes into the Manifest.
 */
#include "utility/backup_manifest.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <utility>
#include <vector>

namespace utility {
namespace {

constexpr std::string_view kFirstLine = "ARMOTHEK BACKUP 1";

bool IsHexDigest(std::string_view text) {
  return text.size() == 64 &&
         std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// A name as the backup writes them: printable ASCII without a backslash,
// not empty, and no part of it "." or "..", so that it never leads out of
// the folder.
bool IsFileName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.back() == '/') return false;
  // A byte of 128 or more fails here whether char is signed (it is negative) or unsigned (it is
  // not below 127).
  if (!std::all_of(name.begin(), name.end(), [](char c) { return c > ' ' && c < 127 && c != '\\'; })) return false;
  // For "GUNS.PIC/12.JPG", 15 characters, the parts end at 8 and 15; start then becomes 16 and the
  // loop stops.
  for (std::size_t start = 0; start <= name.size();) {
    const std::size_t end = std::min(name.find('/', start), name.size());
    const std::string_view part = name.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

// A decimal number of at most 19 digits, without sign or leading zero.
std::optional<std::uint64_t> NumberOf(std::string_view text) {
  // Nineteen nines still fit in 64 bits, so the conversion cannot overflow. A lone "0" passes.
  if (text.empty() || text.size() > 19 || (text.size() > 1 && text[0] == '0')) return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Reading must reach the end of the text: "12x" converts to 12 but stops early and is refused.
  if (err != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The rest of the line after `word` and one space; nothing when the line
// does not begin so.
std::optional<std::string_view> After(std::string_view line, std::string_view word) {
  // The length test comes first, so that the index after the word is inside the line. The rest may
  // be empty, which the callers' own checks refuse.
  if (line.size() <= word.size() || !line.starts_with(word) || line[word.size()] != ' ') return std::nullopt;
  return line.substr(word.size() + 1);
}

std::optional<std::pair<std::string, FileSum>> FileLine(std::string_view line) {
  const std::optional<std::string_view> rest = After(line, "FILE");
  if (!rest) return std::nullopt;
  const std::size_t first = rest->find(' ');
  if (first == std::string_view::npos) return std::nullopt;
  const std::size_t second = rest->find(' ', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  const std::optional<std::uint64_t> length = NumberOf(rest->substr(0, first));
  const std::string_view digest = rest->substr(first + 1, second - first - 1);
  // Only the first two spaces divide the line; a further one stays in the name, where IsFileName
  // refuses it.
  const std::string_view name = rest->substr(second + 1);
  if (!length || !IsHexDigest(digest) || !IsFileName(name)) return std::nullopt;
  return std::pair(std::string(name), FileSum{*length, std::string(digest)});
}

}  // namespace

std::string ManifestText(const Manifest& manifest) {
  std::string text = std::string(kFirstLine) + "\n" + "CATALOG " + manifest.catalogue + "\n";
  for (const auto& [name, sum] : manifest.files) {
    text += "FILE " + std::to_string(sum.length) + " " + sum.sha256 + " " + name + "\n";
  }
  return text + "END " + std::to_string(manifest.files.size()) + "\n";
}

std::optional<Manifest> ReadManifest(std::span<const std::uint8_t> bytes) {
  if (bytes.size() > kManifestMostBytes) return std::nullopt;
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // With a newline as the last byte, the find below always succeeds.
  if (!text.ends_with('\n')) return std::nullopt;
  std::vector<std::string_view> lines;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  if (lines.size() < 3 || lines[0] != kFirstLine) return std::nullopt;
  const std::optional<std::string_view> catalogue = After(lines[1], "CATALOG");
  if (!catalogue || !IsFileName(*catalogue) || catalogue->find('/') != std::string_view::npos) return std::nullopt;
  Manifest manifest{std::string(*catalogue), {}};
  // The last line is left out, as it must be the END line.
  for (std::size_t i = 2; i + 1 < lines.size(); ++i) {
    std::optional<std::pair<std::string, FileSum>> file = FileLine(lines[i]);
    // insert reports false for a name already present, so a repeated name refuses the whole
    // manifest.
    if (!file || !manifest.files.insert(std::move(*file)).second) return std::nullopt;
  }
  const std::optional<std::string_view> end = After(lines.back(), "END");
  const std::optional<std::uint64_t> count = end ? NumberOf(*end) : std::nullopt;
  if (!count || *count != manifest.files.size()) return std::nullopt;
  return manifest;
}

}  // namespace utility
