// ndxtool: creates, updates, searches, dumps and checks index files from
// the command line. Exit status: 0 success, 1 a failed check or an engine
// status other than 0, 2 bad usage.

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "index_engine/index_engine.h"
#include "index_engine/index_file.h"
#include "platform/command_line.h"
#include "platform/dos_errors.h"
#include "platform/dos_names.h"
#include "platform/file_lock.h"
#include "platform/file_system.h"
#include "platform/journal_file.h"

namespace {

using index_engine::IndexStatus;

constexpr int kExitFailed = 1;

// The text is a function-local static, built on the first call and returned by reference, so
// main's --help answer and every usage error draw on the same object.
const platform::ProgramHelp& Help() {
  static const platform::ProgramHelp help{
      "ndxtool",
      "usage: ndxtool COMMAND FILE [ARGS]\n"
      "       ndxtool --help | --version\n"
      "\n"
      "  create FILE [--layout 2|3] [--key-length N] [--unique] [--numeric]\n"
      "              [--expression TEXT]   make an empty index (default: layout 3,\n"
      "                                    10-character keys, duplicates allowed;\n"
      "                                    --unique only with layout 3)\n"
      "  insert FILE                       add the entries read from standard input\n"
      "  delete FILE                       remove the entries read from standard input\n"
      "  find FILE first|last|exact|after [KEY]\n"
      "                                    print the entry reached\n"
      "  dump FILE                         print the header, then every entry in key order\n"
      "  check FILE                        verify the whole tree; exit 0 only if sound\n",
      "Creates, updates, searches, dumps and checks index files (the dBASE .NDX\n"
      "layout the catalogue's indexes use) from the command line.\n"
      "\n"
      "Entries are lines KEY<TAB>RECNO; a character key shorter than the key\n"
      "length is padded with spaces.\n"
      "\n"
      "Environment: none is read.\n"
      "\n"
      "Files: FILE, a host path that must have an extension; an existing file is\n"
      "found whatever the case of its name. find, dump and check only read it,\n"
      "but for the undo below. create, insert and delete first lock FILE's\n"
      "catalogue, as the catalogue programs do (FILE's name without its two last\n"
      "characters before the dot, with .LCK: GUNSXX01.NDX gives GUNSXX.LCK), and\n"
      "refuse a catalogue in use; they wait while a reader copies the catalogue\n"
      "(UTILITY check, ARMOMAIN --read-only) and force what they wrote to the\n"
      "disk before they end. An update cut short leaves FILE's undo journal (FILE's name with\n"
      ".JNL), and every command first undoes that update (find, dump and check\n"
      "when the catalogue is not in use); a journal that cannot be used is never\n"
      "obeyed, but kept as FILE.JNL.DAMAGED and named on standard error. create,\n"
      "insert and delete refuse an index whose catalogue has saves not yet\n"
      "written into its files (the lock's name with .SAV: GUNSXX.SAV), which its\n"
      "next start writes.\n"
      "\n"
      "Exit status: 0 success, 1 failed check or engine status, 2 bad usage.\n"};
  return help;
}

// Hands back the exit status, so a caller can write "return Usage(...)". Create checks its options
// and Find its mode before they touch the disk, so a slip in usage leaves no file or lock behind.
int Usage(const std::string& why) { return platform::BadUsage(Help(), why); }

// The engine takes a file's name relative to its folder.
struct Target {
  std::string command;
  std::string folder;
  // Relative to folder, and looked up there whatever its case; the lock, journal and save journal
  // names are all derived from it.
  std::string name;
  // FILE exactly as typed: it starts each message, and Create and CheckIndexFile use it directly
  // as a host path.
  std::string path;
};

// "ndxtool <command>: FILE: " and what went wrong, as git and less say it.
int Failed(const Target& t, const std::string& what) {
  // Returns the failed exit status so that callers can report and return in one statement. Several
  // callers want only the message and drop the result, such as RecoverJournal and PrintProblems.
  std::cerr << "ndxtool " << t.command << ": " << t.path << ": " << what << "\n";
  return kExitFailed;
}

int Failed(const Target& t, IndexStatus status, const std::string& where = {}) {
  return Failed(t, where + index_engine::ToString(status));
}

// Why the existing file cannot be read, in plain words; "" when it can.
// Names are matched whatever their case, as the engine matches them.
std::string OpenProblem(const Target& t) {
  platform::FileSystem& fs = platform::HostFileSystem();
  const platform::DosNames names(fs, t.folder);
  std::string host;
  int err = names.Resolve(t.name, &host);
  platform::FileId id = 0;
  // A name that resolves may still be refused on opening, so the file is really opened, and closed
  // again at once; the engine later opens it for itself.
  if (err == 0) err = fs.Open(host, platform::OpenHow::kExisting, false, &id);
  if (err != 0) return platform::PlainWords(platform::ErrorFromErrno(err, false));
  fs.Close(id);
  return {};
}

// Splits at the last slash: "lower case/guns01.ndx" gives folder "lower case" and name
// "guns01.ndx", "/a.ndx" gives folder "/", and a bare "a.ndx" gives folder ".". On false, *why
// holds the usage message.
bool SplitTarget(const std::string& path, Target* t, std::string* why) {
  const std::size_t slash = path.rfind('/');
  t->folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  t->name = slash == std::string::npos ? path : path.substr(slash + 1);
  t->path = path;
  // Only the name is searched, so a dot in a folder's name does not count as an extension.
  // LockPath cuts the name at its first dot and relies on there being one.
  if (t->name.find('.') == std::string::npos) {
    *why = "FILE needs an extension: " + path;
    return false;
  }
  for (unsigned char c : t->name) {
    // Refuses control characters, the space and whatever sorts after 'z', which takes in '{', '~'
    // and each byte of a non-ASCII UTF-8 character. The folder is not held to this and may contain
    // spaces.
    if (c <= ' ' || c > 'z') {
      *why = "FILE's name may hold only letters, digits and punctuation: " + path;
      return false;
    }
  }
  return true;
}

// The host path of the lock file of FILE's catalogue; "" when it has none:
// the catalogue's three index names are its lock file's stem followed by
// "01" to "03".
std::string LockPath(const Target& t) {
  std::string stem = t.name.substr(0, t.name.find('.'));
  // "GUNSXX01" becomes "GUNSXX", and "bad" becomes "b". A stem of one or two characters is kept
  // whole, since cutting it would leave nothing to name the lock by.
  if (stem.size() > 2) stem.resize(stem.size() - 2);
  const platform::DosNames names(platform::HostFileSystem(), t.folder);
  std::string path;
  // A path comes back even when no lock file exists yet, so a result that is not empty does not
  // prove the file is there; Create asks Exists separately.
  return names.Resolve(stem + ".LCK", &path) == 0 ? path : std::string();
}

// Locks the catalogue the index file belongs to, for as long as the
// command writes to it, in one write section of the lock, so that readers
// beside the catalogue's writers never copy the index half changed. False,
// after saying why, when the catalogue is in use or cannot be locked.
bool LockCatalogue(const Target& t, platform::FileLock* lock, bool quiet = false) {
  const std::string path = LockPath(t);
  if (path.empty()) {
    if (!quiet) Failed(t, "its catalogue has no lock file name, so it cannot be locked");
    return false;
  }
  // Locking has two steps: take the lock file, then begin a write section on it. Both must succeed
  // before a caller may change the index. The lock object belongs to the caller and has to outlive
  // its writes.
  const platform::LockAttempt a = platform::FileLock::Take(path, lock);
  if (a.outcome == platform::LockOutcome::kTaken) {
    const int err = lock->BeginWrite();
    if (err == 0) return true;
    if (!quiet) Failed(t, "its catalogue is in use by another program: " + path + " is another program's lock");
    return false;
  }
  if (quiet) return false;
  switch (a.outcome) {
    // kTaken cannot get here, because the branch above returns either way. kFailed leaves the
    // switch for the messages below, which are chosen by error number.
    case platform::LockOutcome::kTaken: break;
    case platform::LockOutcome::kHeld:
      Failed(t, "its catalogue is in use by another program" +
                    (a.holder_pid > 0 ? " (process " + std::to_string(a.holder_pid) + ")" : std::string()));
      return false;
    case platform::LockOutcome::kFailed: break;
  }
  // Taking the lock makes the lock file when there is none, so "no such file" can only mean that
  // the folder is missing, as with "create none/x.ndx".
  if (a.error == ENOENT) {
    Failed(t, "the folder does not exist");
  } else {
    Failed(t, "its catalogue cannot be locked: " + path + ": " + a.reason);
  }
  return false;
}

// Undoes the update cut short that FILE's undo journal describes, saying
// so when the journal cannot be obeyed. Only while the catalogue is locked:
// a journal beside an index that another program is updating is its own.
void RecoverJournal(const Target& t) {
  const platform::DosNames names(platform::HostFileSystem(), t.folder);
  // This must run before the index is opened, so that what is read is the index after the undo. A
  // journal set aside does not stop the command: find reports it, then still prints its entry and
  // exits with 0.
  const index_engine::IndexJournalRecovery r = index_engine::RecoverIndexJournal(names, t.name);
  if (!r.aside.empty()) {
    Failed(t, "its undo journal cannot be used (" + r.problem + ") and is kept as " + r.aside);
  }
  if (r.error != 0) Failed(t, std::string("the update cut short cannot be undone: ") + std::strerror(r.error));
}

// For the commands that only read: the journal is recovered when the
// catalogue can be locked for the moment.
void RecoverJournalIfFree(const Target& t) {
  const platform::DosNames names(platform::HostFileSystem(), t.folder);
  std::string journal;
  bool exists = false;
  // The journal is looked for before any lock is taken, so a reading command with nothing to undo
  // neither takes the catalogue's lock nor creates a lock file.
  if (names.Resolve(platform::UndoJournalName(t.name), &journal) != 0 ||
      platform::HostFileSystem().Exists(journal, &exists) != 0 || !exists) {
    return;
  }
  platform::FileLock lock;
  // Quiet, because a catalogue in use is no error for a command that only reads: it leaves the
  // journal alone and goes on.
  if (LockCatalogue(t, &lock, true)) RecoverJournal(t);
}

// True, after saying so, when the catalogue's save journal (the lock's
// name with .SAV) holds saves that its program has not yet written into
// the files: it would write them over whatever this command changed.
bool SavesPending(const Target& t) {
  std::string path = LockPath(t);
  // LockPath gives an empty string when there is no lock name, and the subtraction in the next
  // line would then wrap round. Otherwise the last four characters are ".LCK", so "GUNSXX.LCK"
  // turns into "GUNSXX.SAV".
  if (path.size() < 4) return false;
  path.replace(path.size() - 4, 4, ".SAV");
  const platform::DosNames names(platform::HostFileSystem(), t.folder);
  std::string found;
  std::vector<std::uint8_t> bytes;
  bool too_long = false;
  // Resolve wants a name within the folder, so the folder and the slash after it are cut off
  // first: "./GUNSXX.SAV" is looked up as "GUNSXX.SAV". Usually there is no such file, and then
  // nothing is pending.
  if (names.Resolve(path.substr(platform::FolderOf(path).size() + 1), &found) != 0 ||
      platform::ReadJournalFile(platform::HostFileSystem(), found, 1 << 23, &bytes, &too_long) != 0 || too_long) {
    return false;
  }
  const platform::JournalContents c = platform::ReadJournal(bytes, platform::JournalKind::kSave, {1 << 23, 1 << 23});
  // A journal that reads well but holds no records has nothing left to write into the files, so it
  // does not block the command.
  if (c.state != platform::JournalState::kRead || c.records.empty()) return false;
  Failed(t, "its catalogue has saves not yet in its files (" + found +
                "): start the catalogue program or UTILITY on it first");
  return true;
}

// One index open in an engine of its own, for the length of one command. It closes the index on
// whichever path the command leaves by, so an early return needs no clean-up.
class Session {
 public:
  explicit Session(const Target& t)
      : names_(platform::HostFileSystem(), t.folder),
        engine_(names_, index_engine::EngineOptions{.synced_journals = true}),
        target_(t) {}
  ~Session() {
    // Reached with the index still open when a command returns early, for instance on a malformed
    // input line. The status is dropped because a destructor has no way to return it.
    if (handle_ != 0) (void)engine_.CloseIndex(&handle_);
  }

  // When creating, *d carries the wanted layout and key settings in; when opening an existing
  // index it brings the stored ones out, and Update then pads keys by them.
  IndexStatus Open(int mode, index_engine::IndexDescription* d) {
    return engine_.OpenIndex(&handle_, target_.name, mode, d);
  }
  IndexStatus Close() { return engine_.CloseIndex(&handle_); }
  IndexStatus FlushAndClose() {
    // The index is closed even if the flush failed, so the handle is not left open. The flush's
    // status wins, as the earlier failure.
    const IndexStatus flushed = engine_.FlushIndex(handle_);
    const IndexStatus closed = Close();
    return flushed != IndexStatus::kDone ? flushed : closed;
  }
  index_engine::IndexEngine& engine() { return engine_; }
  index_engine::IndexHandle handle() const { return handle_; }

 private:
  // Members are built in the order declared, and engine_ is constructed from names_, so names_ has
  // to stay first.
  platform::DosNames names_;
  index_engine::IndexEngine engine_;
  Target target_;
  // 0 means that no index is open.
  index_engine::IndexHandle handle_ = 0;
};

int Create(const Target& t, const std::vector<std::string>& args) {
  index_engine::IndexDescription d;
  bool numeric = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // An option that lacks its value fails this test and falls through to the last branch, so a
    // trailing "--layout" is reported as an unknown option.
    const bool has_value = i + 1 < args.size();
    if (a == "--unique") {
      d.unique = true;
    } else if (a == "--numeric") {
      numeric = true;
    } else if (a == "--layout" && has_value) {
      const std::string& v = args[++i];
      if (v != "2" && v != "3") return Usage("--layout takes 2 or 3");
      d.layout = v == "2" ? 2 : 3;
    } else if (a == "--key-length" && has_value) {
      char* end = nullptr;
      const long n = std::strtol(args[++i].c_str(), &end, 10);
      // strtol stops at the first character it cannot use, so "12x" leaves *end at 'x' and is
      // refused. The range keeps the cast to int exact but is wider than what the engine accepts:
      // length 1 passes here and fails later with exit status 1, not 2.
      if (*end != 0 || n < 0 || n > 1000) return Usage("--key-length takes a number");
      d.key_length = static_cast<int>(n);
    } else if (a == "--expression" && has_value) {
      d.key_expression = args[++i];
    } else {
      return Usage("unknown option for create: " + a);
    }
  }
  // Only layout 3 stores the unique flag; a layout-2 file would forget it.
  if (d.unique && d.layout == 2) return Usage("--unique needs layout 3: layout 2 stores no unique flag");
  // Done after the loop so that --numeric and --key-length work in either order: with length 8 the
  // key type becomes 8. A character index keeps key type 0, which Update tests for.
  if (numeric) d.key_type = d.key_length;
  platform::FileSystem& fs = platform::HostFileSystem();
  bool exists = false;
  if (fs.Exists(t.path, &exists) == 0 && exists) return Failed(t, "the file exists already");
  // A failed create leaves nothing behind: the index file, and the lock
  // file when this command made it.
  const std::string lock_path = LockPath(t);
  bool lock_was_there = false;
  // If it cannot be told whether the lock file exists, it counts as existing, so a failed create
  // never deletes a lock file that may belong to others. This must be asked before LockCatalogue,
  // which makes the file.
  if (!lock_path.empty() && fs.Exists(lock_path, &lock_was_there) != 0) lock_was_there = true;
  platform::FileLock lock;
  if (!LockCatalogue(t, &lock)) return kExitFailed;
  if (SavesPending(t)) return kExitFailed;
  const auto fail = [&](const std::string& what) {
    if (!lock_was_there) fs.Remove(lock_path);
    return Failed(t, what);
  };
  // Make the file under its own host name first, so that the engine (which
  // matches existing names whatever their case) fills this very file.
  platform::FileId id = 0;
  if (int err = fs.Open(t.path, platform::OpenHow::kCreateNew, true, &id); err != 0) {
    return fail(platform::PlainWords(platform::ErrorFromErrno(err, true)));
  }
  fs.Close(id);
  IndexStatus st = IndexStatus::kDone;
  {
    // The inner block ends the session before the file might be removed below, so the engine no
    // longer has it open by then.
    Session session(t);
    st = session.Open(index_engine::kCreateReplace, &d);
    if (st == IndexStatus::kDone) st = session.Close();
  }
  if (st != IndexStatus::kDone) {
    // Removing is right here because this command made the file itself a few lines up; an existing
    // file was turned away earlier.
    fs.Remove(t.path);
    return fail(index_engine::ToString(st));
  }
  return 0;
}

int Update(const Target& t, bool insert) {
  // Tested before locking, so that a mistyped FILE is reported without leaving a new lock file
  // beside it. Locking, the check for pending saves, the undo and the opening must then follow in
  // this order.
  if (const std::string problem = OpenProblem(t); !problem.empty()) return Failed(t, problem);
  platform::FileLock lock;
  if (!LockCatalogue(t, &lock) || SavesPending(t)) return kExitFailed;
  RecoverJournal(t);
  Session session(t);
  index_engine::IndexDescription d;
  if (IndexStatus st = session.Open(index_engine::kOpenExisting, &d); st != IndexStatus::kDone) {
    return Failed(t, st);
  }
  std::string line;
  // The count also goes up for the empty lines skipped below, so messages give the line's true
  // place in the input.
  for (int number = 1; std::getline(std::cin, line); ++number) {
    if (line.empty()) continue;
    // The last tab divides the line, so a key may itself contain tabs.
    const std::size_t tab = line.rfind('\t');
    char* end = nullptr;
    const double record = tab == std::string::npos ? 0 : std::strtod(line.c_str() + tab + 1, &end);
    // Refuses a line with no tab, with no number after it, or with anything behind the number:
    // "RIFLE<TAB>3x" fails, and so does a line ending in a carriage return. The tab is tested
    // first because `end` is still null without one.
    if (tab == std::string::npos || end == line.c_str() + tab + 1 || *end != 0) {
      return Failed(t, "line " + std::to_string(number) + " of the input: expected KEY<TAB>RECNO");
    }
    std::string key = line.substr(0, tab);
    // With key length 10, "RIFLE" gets five spaces. Numeric keys go to the engine as text, and a
    // longer character key is passed on uncut.
    if (d.key_type == 0 && key.size() < static_cast<std::size_t>(d.key_length)) {
      key.resize(static_cast<std::size_t>(d.key_length), ' ');
    }
    const IndexStatus st = insert ? session.engine().InsertKey(session.handle(), key, record)
                                  : session.engine().DeleteKey(session.handle(), key, record);
    if (st != IndexStatus::kDone) {
      (void)session.FlushAndClose();
      return Failed(t, st, "line " + std::to_string(number) + " of the input: ");
    }
  }
  if (IndexStatus st = session.FlushAndClose(); st != IndexStatus::kDone) return Failed(t, st);
  return 0;
}

int Find(const Target& t, const std::vector<std::string>& args) {
  using index_engine::FindMode;
  if (args.empty() || args.size() > 2) return Usage("find takes a mode and perhaps a key");
  FindMode mode;
  if (args[0] == "first") {
    mode = FindMode::kFirst;
  } else if (args[0] == "last") {
    mode = FindMode::kLast;
  } else if (args[0] == "exact") {
    mode = FindMode::kExact;
  } else if (args[0] == "after") {
    mode = FindMode::kAfter;
  } else {
    return Usage("unknown find mode: " + args[0]);
  }
  if (const std::string problem = OpenProblem(t); !problem.empty()) return Failed(t, problem);
  RecoverJournalIfFree(t);
  Session session(t);
  index_engine::IndexDescription d;
  if (IndexStatus st = session.Open(index_engine::kOpenExisting, &d); st != IndexStatus::kDone) {
    return Failed(t, st);
  }
  // Unlike Update, this does not pad the key, so a beginning is enough: "exact RIF" reaches "RIFLE
  // ". FindKey replaces the text with the stored key, which is what gets printed.
  std::string key = args.size() == 2 ? args[1] : std::string();
  double record = 0;
  if (IndexStatus st = session.engine().FindKey(session.handle(), &key, &record, mode);
      st != IndexStatus::kDone) {
    return Failed(t, st);
  }
  // Cast to an integer because a stream prints a double with six significant digits by default:
  // record 1234567 would come out as 1.23457e+06.
  std::cout << key << '\t' << static_cast<std::uint64_t>(record) << '\n';
  return 0;
}

void PrintProblems(const Target& t, const index_engine::IndexFileReport& r) {
  for (const std::string& p : r.problems) Failed(t, p);
}

int Dump(const Target& t) {
  if (const std::string problem = OpenProblem(t); !problem.empty()) return Failed(t, problem);
  RecoverJournalIfFree(t);
  // Reads through the checker and not through a Session, so a damaged index can still be listed as
  // far as it was read.
  const index_engine::IndexFileReport r =
      index_engine::CheckIndexFile(platform::HostFileSystem(), t.path);
  // Without a readable file there is no header to show, so only the problems are printed.
  if (!r.readable) {
    PrintProblems(t, r);
    return kExitFailed;
  }
  const index_engine::IndexHeader& h = r.header;
  std::cout << "layout: " << (h.layout3 ? 3 : 2) << "\n"
            << "root page: " << h.root_page << "\n"
            << "next free page: " << h.next_free_page << "\n"
            << "key length: " << h.key_length << "\n"
            << "entry size: " << h.entry_size << "\n"
            << "max keys: " << h.max_keys << "\n"
            << "key type: " << h.key_type << "\n"
            << "unique: " << (h.unique ? "yes" : "no") << "\n"
            << "key expression: " << h.key_expression << "\n"
            << "--\n";
  for (const index_engine::CheckedEntry& e : r.entries) std::cout << e.key << '\t' << e.record << '\n';
  // Problems follow the entries and go to standard error, so standard output holds just the
  // listing. They still make the exit status 1.
  PrintProblems(t, r);
  return r.sound() ? 0 : kExitFailed;
}

int Check(const Target& t) {
  if (const std::string problem = OpenProblem(t); !problem.empty()) return Failed(t, problem);
  RecoverJournalIfFree(t);
  const index_engine::IndexFileReport r =
      index_engine::CheckIndexFile(platform::HostFileSystem(), t.path);
  PrintProblems(t, r);
  // The verdict comes from sound(), and the "sound:" line is printed only when it holds, so a
  // script may go by either the line or the exit status.
  if (!r.sound()) return kExitFailed;
  std::cout << "sound: " << r.entries.size() << " entries in " << r.file_pages << " pages\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> all(argv + 1, argv + argc);
  // Comes before the other checks, so --help and --version need no command or FILE. An empty
  // result means neither was asked for; "--help extra" is answered here too, with status 2.
  if (std::optional<int> answered = platform::AnswerHelpOrVersion(argc, argv, Help())) return *answered;
  if (all.empty()) return Usage("no command given");
  const std::string& command = all[0];
  if (command.starts_with("-")) return Usage("unknown option: " + command);
  constexpr std::string_view kCommands[] = {"create", "insert", "delete", "find", "dump", "check"};
  // The command is checked before FILE is asked for, so "frobnicate" alone is called an unknown
  // command and not one that needs FILE.
  if (std::find(std::begin(kCommands), std::end(kCommands), command) == std::end(kCommands)) {
    return Usage("unknown command: " + command);
  }
  if (all.size() < 2) return Usage(command + " needs FILE");
  Target target;
  target.command = command;
  std::string why;
  if (!SplitTarget(all[1], &target, &why)) return Usage(why);
  // Starting at the third argument is valid because fewer than two were refused above.
  const std::vector<std::string> args(all.begin() + 2, all.end());
  if (command == "create") return Create(target, args);
  // create has already gone its own way and find checks its own arguments, so this covers the
  // other four commands.
  if (!args.empty() && command != "find") return Usage(command + " takes no further arguments");
  if (command == "insert") return Update(target, true);
  if (command == "delete") return Update(target, false);
  if (command == "find") return Find(target, args);
  if (command == "dump") return Dump(target);
  // Only "check" is left, since the name was found in kCommands. A command added to that table
  // needs its own line above, or it would run as check.
  return Check(target);
}
