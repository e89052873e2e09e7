// ndxtool: creates, updates, searches, dumps and checks index files from
// the command line. Exit status: 0 success, 1 a failed check or an engine
// status other than 0, 2 bad usage.

#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "index_engine/index_engine.h"
#include "index_engine/index_file.h"
#include "platform/command_line.h"
#include "platform/dos_names.h"
#include "platform/file_lock.h"
#include "platform/file_system.h"

namespace {

using index_engine::IndexStatus;

constexpr int kExitFailed = 1;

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
      "found whatever the case of its name. dump and check only read it. create,\n"
      "insert and delete first lock FILE's catalogue, as the catalogue programs\n"
      "do (FILE's name without its two last characters before the dot, with\n"
      ".LCK: GUNSXX01.NDX gives GUNSXX.LCK), and refuse a catalogue in use.\n"
      "\n"
      "Exit status: 0 success, 1 failed check or engine status, 2 bad usage.\n"};
  return help;
}

int Usage(const std::string& why) { return platform::BadUsage(Help(), why); }

// "ndxtool: ", where it happened (such as "line 3: ") and the status.
int Failed(IndexStatus status, const std::string& where = {}) {
  std::cerr << "ndxtool: " << where << index_engine::ToString(status) << "\n";
  return kExitFailed;
}

// The engine takes a file's name relative to its folder.
struct Target {
  std::string folder;
  std::string name;
  std::string path;
};

bool SplitTarget(const std::string& path, Target* t, std::string* why) {
  const std::size_t slash = path.rfind('/');
  t->folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  t->name = slash == std::string::npos ? path : path.substr(slash + 1);
  t->path = path;
  if (t->name.find('.') == std::string::npos) {
    *why = "FILE needs an extension: " + path;
    return false;
  }
  for (unsigned char c : t->name) {
    if (c <= ' ' || c > 'z') {
      *why = "FILE's name may hold only letters, digits and punctuation: " + path;
      return false;
    }
  }
  return true;
}

// Locks the catalogue the index file belongs to, for as long as the
// command writes to it: the catalogue's three index names are its lock
// file's stem followed by "01" to "03". False, after saying why, when the
// catalogue is in use or cannot be locked.
bool LockCatalogue(const Target& t, platform::FileLock* lock) {
  std::string stem = t.name.substr(0, t.name.find('.'));
  if (stem.size() > 2) stem.resize(stem.size() - 2);
  const platform::DosNames names(platform::HostFileSystem(), t.folder);
  std::string path;
  if (int err = names.Resolve(stem + ".LCK", &path); err != 0) {
    std::cerr << "ndxtool: cannot lock the catalogue of " << t.path << "\n";
    return false;
  }
  const platform::LockAttempt a = platform::FileLock::Take(path, lock);
  switch (a.outcome) {
    case platform::LockOutcome::kTaken: return true;
    case platform::LockOutcome::kHeld:
      std::cerr << "ndxtool: the catalogue of " << t.path << " is in use by another program";
      if (a.holder_pid > 0) std::cerr << " (process " << a.holder_pid << ")";
      std::cerr << "\n";
      return false;
    case platform::LockOutcome::kFailed: break;
  }
  std::cerr << "ndxtool: cannot lock " << path << ": " << a.reason << "\n";
  return false;
}

class Session {
 public:
  explicit Session(const Target& t)
      : names_(platform::HostFileSystem(), t.folder), engine_(names_), target_(t) {}
  ~Session() {
    if (handle_ != 0) (void)engine_.CloseIndex(&handle_);
  }

  IndexStatus Open(int mode, index_engine::IndexDescription* d) {
    return engine_.OpenIndex(&handle_, target_.name, mode, d);
  }
  IndexStatus Close() { return engine_.CloseIndex(&handle_); }
  index_engine::IndexEngine& engine() { return engine_; }
  index_engine::IndexHandle handle() const { return handle_; }

 private:
  platform::DosNames names_;
  index_engine::IndexEngine engine_;
  Target target_;
  index_engine::IndexHandle handle_ = 0;
};

int Create(const Target& t, const std::vector<std::string>& args) {
  index_engine::IndexDescription d;
  bool numeric = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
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
  if (numeric) d.key_type = d.key_length;
  platform::FileLock lock;
  if (!LockCatalogue(t, &lock)) return kExitFailed;
  // Make the file under its own host name first, so that the engine (which
  // matches existing names whatever their case) fills this very file.
  platform::FileSystem& fs = platform::HostFileSystem();
  bool exists = false;
  if (fs.Exists(t.path, &exists) == 0 && exists) return Failed(IndexStatus::kFileExists);
  platform::FileId id = 0;
  if (int err = fs.Open(t.path, platform::OpenHow::kCreateNew, true, &id); err != 0) {
    std::cerr << "ndxtool: cannot create " << t.path << "\n";
    return kExitFailed;
  }
  fs.Close(id);
  Session session(t);
  IndexStatus st = session.Open(index_engine::kCreateReplace, &d);
  if (st == IndexStatus::kDone) st = session.Close();
  if (st != IndexStatus::kDone) {
    fs.Remove(t.path);
    return Failed(st);
  }
  return 0;
}

int Update(const Target& t, bool insert) {
  platform::FileLock lock;
  if (!LockCatalogue(t, &lock)) return kExitFailed;
  Session session(t);
  index_engine::IndexDescription d;
  if (IndexStatus st = session.Open(index_engine::kOpenExisting, &d); st != IndexStatus::kDone) {
    return Failed(st);
  }
  std::string line;
  for (int number = 1; std::getline(std::cin, line); ++number) {
    if (line.empty()) continue;
    const std::size_t tab = line.rfind('\t');
    char* end = nullptr;
    const double record = tab == std::string::npos ? 0 : std::strtod(line.c_str() + tab + 1, &end);
    if (tab == std::string::npos || end == line.c_str() + tab + 1 || *end != 0) {
      std::cerr << "ndxtool: line " << number << ": expected KEY<TAB>RECNO\n";
      return kExitFailed;
    }
    std::string key = line.substr(0, tab);
    if (d.key_type == 0 && key.size() < static_cast<std::size_t>(d.key_length)) {
      key.resize(static_cast<std::size_t>(d.key_length), ' ');
    }
    const IndexStatus st = insert ? session.engine().InsertKey(session.handle(), key, record)
                                  : session.engine().DeleteKey(session.handle(), key, record);
    if (st != IndexStatus::kDone) return Failed(st, "line " + std::to_string(number) + ": ");
  }
  if (IndexStatus st = session.Close(); st != IndexStatus::kDone) return Failed(st);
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
  Session session(t);
  index_engine::IndexDescription d;
  if (IndexStatus st = session.Open(index_engine::kOpenExisting, &d); st != IndexStatus::kDone) {
    return Failed(st);
  }
  std::string key = args.size() == 2 ? args[1] : std::string();
  double record = 0;
  if (IndexStatus st = session.engine().FindKey(session.handle(), &key, &record, mode);
      st != IndexStatus::kDone) {
    return Failed(st);
  }
  std::cout << key << '\t' << static_cast<std::uint64_t>(record) << '\n';
  return 0;
}

void PrintProblems(const index_engine::IndexFileReport& r) {
  for (const std::string& p : r.problems) std::cerr << "ndxtool: " << p << "\n";
}

int Dump(const Target& t) {
  const index_engine::IndexFileReport r =
      index_engine::CheckIndexFile(platform::HostFileSystem(), t.path);
  if (!r.readable) {
    PrintProblems(r);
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
  PrintProblems(r);
  return r.sound() ? 0 : kExitFailed;
}

int Check(const Target& t) {
  const index_engine::IndexFileReport r =
      index_engine::CheckIndexFile(platform::HostFileSystem(), t.path);
  PrintProblems(r);
  if (!r.sound()) return kExitFailed;
  std::cout << "sound: " << r.entries.size() << " entries in " << r.file_pages << " pages\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> all(argv + 1, argv + argc);
  if (std::optional<int> answered = platform::AnswerHelpOrVersion(argc, argv, Help())) return *answered;
  if (all.empty()) return Usage("no command");
  if (all.size() < 2) return Usage("no FILE");
  const std::string& command = all[0];
  Target target;
  std::string why;
  if (!SplitTarget(all[1], &target, &why)) return Usage(why);
  const std::vector<std::string> args(all.begin() + 2, all.end());
  if (command == "create") return Create(target, args);
  if (!args.empty() && command != "find") return Usage(command + " takes no further arguments");
  if (command == "insert") return Update(target, true);
  if (command == "delete") return Update(target, false);
  if (command == "find") return Find(target, args);
  if (command == "dump") return Dump(target);
  if (command == "check") return Check(target);
  return Usage("unknown command: " + command);
}
