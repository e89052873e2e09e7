/*
 * Checks the include lines of a source tree against rules taken from two of its own documents.
 * CheckLayers first fills a Rules value from ARCHITECTURE.md and the engine's README, then hands
 * it to a Checker, which walks the tree and judges each file it finds. An include is first
 * resolved to a file of the tree; one that resolves is judged by the two folders involved, and one
 * that does not is judged as a system header or reported as missing. Trouble in reading the
 * documents travels in the same list as the broken rules, so unreadable rules also make the check
 * fail.
 */
#include "tests/layering/layer_rules.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>

namespace layering {
namespace {

namespace fs = std::filesystem;

// The folders of tests and their support, which may include any folder
// (ARCHITECTURE.md, "Testing").
const std::vector<std::string> kTestFolders = {"tests/", "bench/", "catalogue/testing/"};
// Folder names carry their closing slash throughout, so a prefix test for "platform/" cannot match
// a folder such as "platform_x/".
const std::string kEngine = "index_engine/";
const std::string kPlatform = "platform/";

// Names are compared whole, as written between the brackets, so a header such as <sys/stat.h> is
// not in the set and counts as a system header.
const std::set<std::string>& StandardHeaders() {
  static const std::set<std::string> headers = {
      // C++
      "algorithm", "any", "array", "atomic", "barrier", "bit", "bitset", "charconv", "chrono",
      "codecvt", "compare", "complex", "concepts", "condition_variable", "coroutine", "deque",
      "exception", "execution", "filesystem", "format", "forward_list", "fstream", "functional",
      "future", "initializer_list", "iomanip", "ios", "iosfwd", "iostream", "istream", "iterator",
      "latch", "limits", "list", "locale", "map", "memory", "memory_resource", "mutex", "new",
      "numbers", "numeric", "optional", "ostream", "queue", "random", "ranges", "ratio", "regex",
      "scoped_allocator", "semaphore", "set", "shared_mutex", "source_location", "span",
      "sstream", "stack", "stdexcept", "stop_token", "streambuf", "string", "string_view",
      "syncstream", "system_error", "thread", "tuple", "type_traits", "typeindex", "typeinfo",
      "unordered_map", "unordered_set", "utility", "valarray", "variant", "vector", "version",
      // C, in both spellings
      "cassert", "cctype", "cerrno", "cfenv", "cfloat", "cinttypes", "climits", "clocale",
      "cmath", "csetjmp", "csignal", "cstdarg", "cstddef", "cstdint", "cstdio", "cstdlib",
      "cstring", "ctime", "cuchar", "cwchar", "cwctype", "assert.h", "ctype.h", "errno.h",
      "fenv.h", "float.h", "inttypes.h", "limits.h", "locale.h", "math.h", "setjmp.h",
      "signal.h", "stdarg.h", "stddef.h", "stdint.h", "stdio.h", "stdlib.h", "string.h",
      "time.h", "uchar.h", "wchar.h", "wctype.h"};
  return headers;
}

// The terminal's and the drawing's libraries, which even tests reach only
// through platform/.
bool IsTerminalOrDrawingHeader(const std::string& header) {
  // The prefixes also catch headers in subfolders and variants, such as "cairo/cairo.h" and
  // "ncursesw/curses.h".
  return header.starts_with("ncurses") || header.starts_with("curses") ||
         header.starts_with("cairo") || header == "term.h" || header == "panel.h";
}

// A file that cannot be read gives an empty text; for the two rule documents, their readers then
// report that the rules are missing.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Blank lines are kept, so index i is line i + 1 of the file, which the reports rely on.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Filled by the two readers below and only read after that. A name in tests_only_engine is in
// public_engine too.
struct Rules {
  std::map<std::string, int> rank;                    // the picture's folders; 0 the bottom row
  std::map<std::string, std::set<std::string>> uses;  // the folders beside the picture
  std::set<std::string> public_engine;                // file names in index_engine/
  std::set<std::string> tests_only_engine;
  std::vector<std::string> problems;
};

// A folder as the sentences name it, short ("console/") or whole.
std::optional<std::string> PictureFolder(const Rules& rules, const std::string& name) {
  // An exact name wins. Otherwise "console/" finds "catalogue/console/", and the slash put before
  // the name keeps it from matching the tail of a longer word.
  if (rules.rank.contains(name)) return name;
  std::optional<std::string> found;
  for (const auto& [folder, rank] : rules.rank) {
    if (!folder.ends_with("/" + name)) continue;
    if (found) return std::nullopt;  // more than one: the sentence is unclear
    found = folder;
  }
  return found;
}

void ReadArchitecture(const std::string& text, Rules* rules) {
  // Each search starts where the one before ended. A marker that is missing sends the next search
  // to the end of the text, so the failure carries through to `close` and one test below covers
  // it. The body starts at the line break after the opening fence, which skips a language name
  // written there.
  const std::size_t section = text.find("## What may include what");
  const std::size_t open = text.find("```", section == std::string::npos ? 0 : section);
  const std::size_t body = text.find('\n', open == std::string::npos ? text.size() : open);
  const std::size_t close = text.find("```", body == std::string::npos ? text.size() : body);
  if (section == std::string::npos || close == std::string::npos) {
    rules->problems.push_back("ARCHITECTURE.md: no picture under \"What may include what\"");
    return;
  }
  // The space after a name is only looked at, not consumed, because it must also serve as the
  // space before the next name; otherwise "a/ b/" would give only "a/". Words with other
  // characters, such as capitals or digits, are not taken for folders.
  static const std::regex kFolder(R"((?:^|\s)((?:[a-z_]+/)+)(?=\s|$))");
  std::vector<std::vector<std::string>> rows;
  for (const std::string& line : Lines(text.substr(body, close - body))) {
    std::vector<std::string> row;
    for (auto m = std::sregex_iterator(line.begin(), line.end(), kFolder);
         m != std::sregex_iterator(); ++m) {
      row.push_back((*m)[1]);
    }
    if (!row.empty()) rows.push_back(row);
  }
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Rows are read from the top but ranked from the bottom: of three rows the first gets 2 and
    // the last 0. A folder drawn twice keeps the rank of its lower row.
    for (const std::string& folder : rows[i]) rules->rank[folder] = static_cast<int>(rows.size() - 1 - i);
  }
  if (rules->rank.empty()) rules->problems.push_back("ARCHITECTURE.md: the picture names no folder");

  // The sentences after the picture: "`utility/` ... uses `console/`, ...".
  const std::size_t next = text.find("\n## ", close);
  std::string prose = text.substr(close + 3, next == std::string::npos ? std::string::npos : next - close - 3);
  // A sentence may be wrapped anywhere, so line breaks become spaces; otherwise " uses " at the
  // edge of a line would be missed.
  for (char& c : prose) {
    if (c == '\n') c = ' ';
  }
  static const std::regex kClause(R"([^.;]+)");
  static const std::regex kNamed("`((?:[a-z_]+/)+)`");
  // A clause ends at a full stop or semicolon, so two folders described in one sentence need a
  // semicolon between them. The first folder in backquotes before " uses " is the subject, and
  // every one after it is something it may include.
  for (auto c = std::sregex_iterator(prose.begin(), prose.end(), kClause); c != std::sregex_iterator(); ++c) {
    const std::string clause = (*c)[0];
    const std::size_t verb = clause.find(" uses ");
    if (verb == std::string::npos) continue;
    std::smatch subject;
    // The match results point into this string, so it has to be a named variable that outlives
    // them.
    const std::string head = clause.substr(0, verb);
    if (!std::regex_search(head, subject, kNamed)) continue;
    // The entry is made even if no used folder can be resolved. The subject then counts as known,
    // but program code in it may include only its own folder. Its name is kept as written, without
    // the lookup of short names that the used folders get.
    std::set<std::string>& used = rules->uses[subject[1]];
    const std::string tail = clause.substr(verb);
    for (auto m = std::sregex_iterator(tail.begin(), tail.end(), kNamed); m != std::sregex_iterator(); ++m) {
      if (const std::optional<std::string> folder = PictureFolder(*rules, (*m)[1])) {
        used.insert(*folder);
      } else {
        rules->problems.push_back("ARCHITECTURE.md: \"" + std::string((*m)[1]) +
                                  "\" names no one folder of the picture");
      }
    }
  }
}

void ReadEngineReadme(const std::string& text, Rules* rules) {
  static const std::regex kHeader(R"(^- `([a-z_]+\.h)`)");
  // Only the part before the first "## " heading is read. Without such a heading, `end` is npos
  // and the whole text is taken.
  const std::size_t end = text.find("\n## ");
  for (const std::string& line : Lines(text.substr(0, end))) {
    std::smatch m;
    if (!std::regex_search(line, m, kHeader)) continue;
    rules->public_engine.insert(m[1]);
    // The mark counts only on the same line as the header's name.
    if (line.find("tests only") != std::string::npos) rules->tests_only_engine.insert(m[1]);
  }
  if (rules->public_engine.empty()) {
    rules->problems.push_back("index_engine/README.md: no list of public headers");
  }
}

bool IsSourceFile(const fs::path& path) {
  const std::string ext = path.extension().string();
  return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".cc" || ext == ".inc";
}

// The folder a file of the tree belongs to: the longest folder the rules
// name that holds it, else its own directory.
std::string FolderOf(const Rules& rules, const std::string& rel) {
  std::string best;
  const auto consider = [&](const std::string& folder) {
    // The longest match wins, so where both "catalogue/" and "catalogue/files/" are named, a file
    // in the latter belongs to the latter.
    if (rel.starts_with(folder) && folder.size() > best.size()) best = folder;
  };
  for (const auto& [folder, rank] : rules.rank) consider(folder);
  for (const auto& [folder, used] : rules.uses) consider(folder);
  for (const std::string& folder : kTestFolders) consider(folder);
  if (!best.empty()) return best;
  const std::size_t slash = rel.rfind('/');
  // A file directly in the root gets "./", which the documents' folder patterns cannot produce, so
  // it is reported as outside the picture.
  return slash == std::string::npos ? "./" : rel.substr(0, slash + 1);
}

bool IsTestFolder(const std::string& folder) {
  for (const std::string& f : kTestFolders) {
    if (folder == f) return true;
  }
  return false;
}

// The file name alone can make a file test code, wherever it lies: platform/test_folder.h counts
// as test code though platform/ is a program folder.
bool IsTestCode(const Rules& rules, const std::string& rel) {
  if (IsTestFolder(FolderOf(rules, rel))) return true;
  static const std::regex kTestName(
      R"(.*_test\.cpp|.*_bench\.cpp|.*_test_support\.(h|cpp)|(test|bench)_.*\.(h|cpp))");
  return std::regex_match(fs::path(rel).filename().string(), kTestName);
}

// The file of the tree an include names, relative to the root: for quotes
// the including file's folder first, then the root; for angle brackets the
// root only.
std::optional<std::string> IncludedFile(const fs::path& root, const fs::path& including,
                                        bool quoted, const std::string& name) {
  std::vector<fs::path> candidates;
  if (quoted) candidates.push_back(including.parent_path() / name);
  candidates.push_back(root / name);
  for (const fs::path& c : candidates) {
    // Resolved by text alone: "../state/catalogue.h" in catalogue/files/ becomes
    // catalogue/state/catalogue.h. A path that climbs out of the root then starts with ".." and is
    // passed over.
    const fs::path normal = c.lexically_normal();
    const fs::path rel = normal.lexically_relative(root);
    if (rel.empty() || *rel.begin() == "..") continue;
    if (fs::is_regular_file(normal)) return rel.generic_string();
  }
  return std::nullopt;
}

class Checker {
 public:
  Checker(const fs::path& root, Rules rules) : root_(root), rules_(std::move(rules)) {}

  std::vector<std::string> Run() {
    std::vector<std::string> problems = rules_.problems;
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(root_); it != fs::recursive_directory_iterator(); ++it) {
      const std::string name = it->path().filename().string();
      // Hidden folders are skipped at any depth, build folders only directly under the root, so a
      // deeper folder whose name starts with "build" is still checked.
      if (it->is_directory() && (name.starts_with(".") || (it.depth() == 0 && name.starts_with("build")))) {
        it.disable_recursion_pending();
        continue;
      }
      if (it->is_regular_file() && IsSourceFile(it->path())) files.push_back(it->path());
    }
    // The order of a directory walk is unspecified; sorting gives the same report on each run.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) CheckFile(file, &problems);
    return problems;
  }

 private:
  bool Known(const std::string& folder) const {
    return rules_.rank.contains(folder) || rules_.uses.contains(folder) || IsTestFolder(folder);
  }

  void CheckFile(const fs::path& file, std::vector<std::string>* problems) const {
    const std::string rel = file.lexically_relative(root_).generic_string();
    const std::string folder = FolderOf(rules_, rel);
    // An unknown folder gives one line for the file and its includes are not looked at. The later
    // steps rely on this: past here the folder is ranked, beside the picture, or for tests.
    if (!Known(folder)) {
      problems->push_back(rel + ": " + folder + " is not in ARCHITECTURE.md's picture");
      return;
    }
    // Only spaces may stand before the "#", so an include behind "//" is not counted.
    static const std::regex kInclude(R"(^\s*#\s*include\s*([<"])([^<>"]+)[>"])");
    const std::vector<std::string> lines = Lines(ReadText(file));
    for (std::size_t i = 0; i < lines.size(); ++i) {
      std::smatch m;
      if (!std::regex_search(lines[i], m, kInclude)) continue;
      const bool quoted = m[1] == "\"";
      const std::string where = rel + ":" + std::to_string(i + 1) + ": includes ";
      std::string why;
      // The tree is tried first for angle brackets too, so <catalogue/state/catalogue.h> cannot
      // pass as a system header.
      if (const std::optional<std::string> target = IncludedFile(root_, file, quoted, m[2])) {
        why = ProjectProblem(rel, folder, *target);
        if (!why.empty()) why = *target + ", " + why;
      } else if (quoted) {
        why = "\"" + std::string(m[2]) + "\", which is no file of the tree";
      } else {
        why = SystemProblem(rel, folder, m[2]);
        if (!why.empty()) why = "<" + std::string(m[2]) + ">, " + why;
      }
      if (!why.empty()) problems->push_back(where + why);
    }
  }

  // Returns the end of the report line, or an empty string when the include is allowed. The order
  // matters: the engine's rules come first because they bind test code too, and test support is
  // refused before the pass for one's own folder, since it may lie right beside program code.
  std::string ProjectProblem(const std::string& rel, const std::string& folder,
                             const std::string& target) const {
    const bool test = IsTestCode(rules_, rel);
    const std::string target_folder = FolderOf(rules_, target);
    if (target_folder == kEngine && folder != kEngine) {
      const std::string name = fs::path(target).filename().string();
      // The second test refuses a file deeper inside index_engine/ that merely shares its name
      // with a public header.
      if (!rules_.public_engine.contains(name) || target != kEngine + name) {
        return "which is internal to index_engine/ (its public headers are listed in "
               "index_engine/README.md)";
      }
      if (!test && rules_.tests_only_engine.contains(name)) return "which is for tests only";
    }
    if (!test && IsTestCode(rules_, target)) return "test support, which program code may not include";
    if (test || target_folder == folder) return {};
    // A folder beside the picture gets exactly what its sentence lists; what those folders use in
    // turn is not included.
    if (const auto beside = rules_.uses.find(folder); beside != rules_.uses.end()) {
      if (beside->second.contains(target_folder)) return {};
      return "which " + folder + " does not use (ARCHITECTURE.md)";
    }
    // `from` is always found here: the folder is known, test code has returned above, and so has a
    // folder beside the picture. The comparison is strict, so folders on the same row may not
    // include each other.
    const auto from = rules_.rank.find(folder);
    const auto to = rules_.rank.find(target_folder);
    if (to != rules_.rank.end() && to->second < from->second) return {};
    return "which is not below " + folder + " in ARCHITECTURE.md's picture";
  }

  std::string SystemProblem(const std::string& rel, const std::string& folder,
                            const std::string& header) const {
    if (folder == kPlatform || StandardHeaders().contains(header)) return {};
    // This comes before the exemption for test code, so that tests are held to it as well.
    if (IsTerminalOrDrawingHeader(header)) return "which only platform/ may include";
    if (IsTestCode(rules_, rel)) return {};
    return "a system header, which only platform/ and test code may include";
  }

  fs::path root_;
  Rules rules_;
};

}  // namespace

std::vector<std::string> CheckLayers(const fs::path& root) {
  // IncludedFile compares paths as text, so the root must be absolute and normalised like the
  // paths it is compared with.
  fs::path absolute = fs::absolute(root).lexically_normal();
  if (!absolute.has_filename()) absolute = absolute.parent_path();  // a trailing "/"
  Rules rules;
  // Both documents must be read before the Checker is made, since it takes the rules over. A
  // missing document does not stop the run but adds a line to the result.
  ReadArchitecture(ReadText(absolute / "ARCHITECTURE.md"), &rules);
  ReadEngineReadme(ReadText(absolute / "index_engine" / "README.md"), &rules);
  return Checker(absolute, std::move(rules)).Run();
}

}  // namespace layering
