#include "catalogue/files/restore_journal.h"

#include <sstream>

#include "index_engine/index_engine.h"
#include "platform/dos_errors.h"

namespace catalogue {
namespace {

constexpr std::string_view kPut = "PUT ";
constexpr std::string_view kRemove = "REMOVE ";
constexpr std::string_view kEnd = "END";

void Check(int err) {
  if (err != 0) throw platform::ErrorFromErrno(err, false);
}

std::string Host(const platform::DosNames& names, std::string_view dos_name) {
  std::string host;
  if (const int err = names.Resolve(dos_name, &host); err != 0) throw platform::ErrorFromErrno(err, true);
  return host;
}

bool Exists(const platform::DosNames& names, const std::string& host) {
  bool exists = false;
  Check(names.fs().Exists(host, &exists));
  return exists;
}

std::string ReadText(const platform::DosNames& names, const std::string& host) {
  platform::FileSystem& fs = names.fs();
  platform::FileId id = 0;
  Check(fs.Open(host, platform::OpenHow::kExisting, false, &id));
  std::uint64_t size = 0;
  int err = fs.Size(id, &size);
  std::string text;
  if (err == 0) {
    text.resize(static_cast<std::size_t>(size));
    std::size_t got = 0;
    err = fs.Read(id, 0, text.data(), text.size(), &got);
    text.resize(got);
  }
  fs.Close(id);
  Check(err);
  return text;
}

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
  return Host(names, dos_name) + std::string(kStagedSuffix);
}

namespace {

// An undo journal left beside an index by a killed update holds pages of
// the file it was written for; opened with the file that replaces it, its
// old pages would be written into the restored index.
void RemoveUndoJournal(const platform::DosNames& names, const std::string& dos_name) {
  if (!dos_name.ends_with(".NDX")) return;
  const std::string journal = Host(names, index_engine::UndoJournalName(dos_name));
  if (Exists(names, journal)) Check(names.fs().Remove(journal));
}

}  // namespace

void CarryOut(const platform::DosNames& names, const RestoreJournal& journal) {
  for (const std::string& n : journal.put) {
    const std::string staged = StagedPath(names, n);
    if (!Exists(names, staged)) continue;
    RemoveUndoJournal(names, n);
    Check(names.fs().Rename(staged, Host(names, n)));
  }
  for (const std::string& n : journal.remove) {
    RemoveUndoJournal(names, n);
    const std::string host = Host(names, n);
    if (Exists(names, host)) Check(names.fs().Remove(host));
  }
  Check(names.fs().Remove(Host(names, kRestoreJournal)));
}

JournalFound FinishRestore(const platform::DosNames& names) {
  const std::string journal = Host(names, kRestoreJournal);
  if (!Exists(names, journal)) return JournalFound::kNone;
  if (const std::optional<RestoreJournal> j = ParseJournal(ReadText(names, journal))) {
    CarryOut(names, *j);
    return JournalFound::kFinished;
  }
  Check(names.fs().Remove(journal));
  return JournalFound::kDamaged;
}

}  // namespace catalogue
