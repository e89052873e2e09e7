/*
 * Turns what the user types at a file prompt into a file to write or read, or into the reason it
 * is refused. AskFile loops at the screen and hands the typed line to ChooseFile, which sends a
 * name with a slash down the host path branch and other names through the DOS name rules. Both
 * branches then meet in one look at what already stands at the host path. A refusal travels back
 * as text beside an empty optional, so asking again needs no exception.
 */
#include "utility/output_file.h"

#include "catalogue/files/host_files.h"
#include "platform/data_folder.h"
#include "utility/screen_parts.h"

namespace utility {
namespace {

// The longest name a prompt takes: a path.
constexpr std::size_t kLongestTyped = 255;

// The length of a typed name's drive prefix ("A:"), 0 without one.
std::size_t DriveLength(std::string_view name) {
  return name.size() >= 2 && name[1] == ':' ? 2 : 0;
}

// The result is a view into the caller's text and must not outlive it. Spaces alone come back
// empty, which the name functions treat like Enter alone.
std::string_view Trimmed(std::string_view typed) {
  const std::size_t first = typed.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return typed.substr(first, typed.find_last_not_of(' ') - first + 1);
}

TypedName Refused(std::string why) { return {std::nullopt, std::move(why)}; }

// A DOS name's stem: a drive at most, and nothing after it but the name.
std::string StemRefusal(std::string_view stem, std::size_t longest) {
  const std::size_t drive = DriveLength(stem);
  // Must come before the drive test: an empty stem has drive length 0 and size 0, and would be
  // reported as a drive alone.
  if (stem.empty()) return "Type a file name.";
  if (drive == stem.size()) return "A drive alone: type a file name after it.";
  if (stem.substr(drive).find(':') != std::string_view::npos) return "Not a file name: a colon only after a drive letter.";
  if (stem.size() - drive > longest) return "Too long: at most " + std::to_string(longest) + " characters after a drive.";
  return {};
}

// What the host path typed names: the home folder for a leading "~", the
// data folder for a relative path.
std::string HostOfPath(const platform::DosNames& names, std::string_view typed) {
  // Cutting just the "~" keeps the slash, so "~/x.csv" becomes the home folder followed by
  // "/x.csv".
  if (typed.starts_with("~/")) return platform::HomeFolder() + std::string(typed.substr(1));
  if (typed.starts_with('/')) return std::string(typed);
  return names.current_folder() + "/" + std::string(typed);
}

std::optional<ChosenFile> AskFile(Utility& u, int row, std::string_view default_stem, std::string_view extension,
                                  bool reading) {
  for (;;) {
    // Blanked first, or the tail of a longer earlier answer would stay behind the new prompt.
    WriteAt(u, row, 1, std::string(79, ' '));
    WriteAt(u, row, 1,
            "Drive and file name, or a path (Enter: " + std::string(default_stem) + "." + std::string(extension) +
                "): ");
    u.screen.MoveCursor(row, u.screen.CursorCol(), true);
    const std::string typed = u.keys.ReadLine(kLongestTyped);
    // Esc arrives as this one-character string, while Enter alone gives an empty one and leads to
    // the default name.
    if (typed == "\x1b") return std::nullopt;
    const TypedFile chosen = ChooseFile(u.files.dos_names(), typed, default_stem, extension, reading);
    WriteAt(u, row + 1, 1, std::string(79, ' '));
    if (chosen.file) {
      WriteAt(u, row + 1, 1, ("File name: " + chosen.file->shown + " accepted.").substr(0, 79));
      return chosen.file;
    }
    WriteAt(u, row + 1, 1, chosen.refusal.substr(0, 79));
  }
}

}  // namespace

TypedName OutputFileName(std::string_view typed, std::string_view default_stem, std::string_view extension) {
  const std::string_view stem = Trimmed(typed).empty() ? default_stem : Trimmed(typed);
  // Tested before the length: "MINE.CSV" is exactly 8 characters and would otherwise pass and
  // become "MINE.CSV.CSV".
  if (stem.find('.') != std::string_view::npos) {
    return Refused("No extension, please: ." + std::string(extension) + " is added to the name.");
  }
  if (std::string why = StemRefusal(stem, 8); !why.empty()) return Refused(std::move(why));
  return {std::string(stem) + "." + std::string(extension), {}};
}

TypedName InputFileName(std::string_view typed, std::string_view default_stem, std::string_view extension) {
  const std::string_view name = Trimmed(typed);
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return OutputFileName(name, default_stem, extension);
  // The name is split at its first dot, so ".CSV" has an empty stem and "B:.CSV" a bare drive;
  // both are refused here.
  if (std::string why = StemRefusal(name.substr(0, dot), 8); !why.empty()) return Refused(std::move(why));
  const std::string_view ext = name.substr(dot + 1);
  // StemRefusal saw nothing after the first dot. "A.B.C" leaves "B.C", short enough at 3
  // characters, and is caught by the search for a second dot.
  if (ext.empty() || ext.size() > 3 || ext.find_first_of(".:") != std::string_view::npos) {
    return Refused("Not a DOS file name: after the dot an extension of 1 to 3 characters.");
  }
  return {std::string(name), {}};
}

TypedFile ChooseFile(const platform::DosNames& names, std::string_view typed, std::string_view default_stem,
                     std::string_view extension, bool reading) {
  const std::string_view name = Trimmed(typed);
  ChosenFile chosen;
  if (name.find('/') == std::string_view::npos) {
    const TypedName dos = reading ? InputFileName(name, default_stem, extension)
                                  : OutputFileName(name, default_stem, extension);
    if (!dos.name) return {std::nullopt, dos.refusal};
    chosen = {*dos.name, catalogue::HostPath(names, *dos.name)};
  } else {
    chosen = {std::string(name), HostOfPath(names, name)};
    bool folder = false;
    if (name.ends_with('/')) return {std::nullopt, "A folder: type the file's name after it."};
    // A failed look and a plain file in the folder's place are refused alike. The message takes
    // the folder from the name as typed, not from the full host path.
    if (names.fs().Exists(platform::FolderOf(chosen.host), &folder) != 0 || !folder) {
      return {std::nullopt, "No such folder: " + platform::FolderOf(chosen.shown) + "."};
    }
  }
  platform::NodeKind kind = platform::NodeKind::kMissing;
  // A missing file passes for reading too; whether it can be opened is not settled here.
  if (names.fs().KindOf(chosen.host, &kind) == 0) {
    if (kind == platform::NodeKind::kFolder) return {std::nullopt, "A folder: type the file's name after it."};
    // An output is never written through a link (host_files.h).
    if (kind == platform::NodeKind::kLink && !reading) {
      return {std::nullopt, "A symbolic link: nothing is written through one; type another name."};
    }
  }
  return {chosen, {}};
}

std::optional<ChosenFile> AskOutputFile(Utility& u, int row, std::string_view default_stem,
                                        std::string_view extension) {
  return AskFile(u, row, default_stem, extension, false);
}

std::optional<ChosenFile> AskInputFile(Utility& u, int row, std::string_view default_stem,
                                       std::string_view extension) {
  return AskFile(u, row, default_stem, extension, true);
}

}  // namespace utility
