#include "catalogue/files/restore_journal.h"

#include <sstream>

#include "catalogue/files/host_files.h"
#include "platform/dos_names.h"

namespace catalogue {
namespace {

constexpr std::string_view kPut = "PUT ";
constexpr std::string_view kRemove = "REMOVE ";
constexpr std::string_view kEnd = "END";

}  // namespace

std::string JournalText(const RestoreJournal& journal) {
  std::string text;
  for (const std::string& n : journal.put) text += std::string(kPut) + n + "\n";
  for (const std::string& n : journal.remove) text += std::string(kRemove) + n + "\n";
  return text + std::string(kEnd) + "\n";
}

std::optional<RestoreJournal> ParseJournal(std::string_view text) {
  std::istringstream in{std::string(text)};
  RestoreJournal j;
  for (std::string line; std::getline(in, line);) {
    if (line == kEnd) return j;
    if (line.starts_with(kPut)) {
      j.put.push_back(line.substr(kPut.size()));
    } else if (line.starts_with(kRemove)) {
      j.remove.push_back(line.substr(kRemove.size()));
    } else {
      return std::nullopt;
    }
  }
  return std::nullopt;
}

std::string StagedPath(const platform::DosNames& names, std::string_view dos_name) {
  return HostPath(names, dos_name) + std::string(kStagedSuffix);
}

namespace {

// An undo journal left beside an index by a killed update holds pages of
// the file it was written for; opened with the file that replaces it, its
// old pages would be written into the restored index.
void RemoveUndoJournal(const platform::DosNames& names, const std::string& dos_name) {
  if (!dos_name.ends_with(".NDX")) return;
  const std::string journal = HostPath(names, platform::UndoJournalName(dos_name));
  if (FileExists(names, journal)) RemoveFile(names, journal);
}

}  // namespace

void CarryOut(const platform::DosNames& names, const RestoreJournal& journal) {
  for (const std::string& n : journal.put) {
    const std::string staged = StagedPath(names, n);
    if (!FileExists(names, staged)) continue;
    RemoveUndoJournal(names, n);
    ReplaceFile(names, staged, HostPath(names, n));
  }
  for (const std::string& n : journal.remove) {
    RemoveUndoJournal(names, n);
    const std::string host = HostPath(names, n);
    if (FileExists(names, host)) RemoveFile(names, host);
  }
  RemoveFile(names, HostPath(names, kRestoreJournal));
}

JournalFound FinishRestore(const platform::DosNames& names) {
  const std::string journal = HostPath(names, kRestoreJournal);
  if (!FileExists(names, journal)) return JournalFound::kNone;
  const std::vector<std::uint8_t> text = ReadWholeFile(names, journal);
  const std::string_view as_text(reinterpret_cast<const char*>(text.data()), text.size());
  if (const std::optional<RestoreJournal> j = ParseJournal(as_text)) {
    CarryOut(names, *j);
    return JournalFound::kFinished;
  }
  RemoveFile(names, journal);
  return JournalFound::kDamaged;
}

}  // namespace catalogue
