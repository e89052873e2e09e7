// The include rules held to catching each kind of violation: one planted at
// a time in a copy of the tree's C++ files and rule documents, which
// otherwise keeps every rule.

#include "tests/layering/layer_rules.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/test_folder.h"

namespace layering {
namespace {

namespace fs = std::filesystem;

// Copies what the check reads: the two rule documents and every C++ file
// outside the build folders.
void CopyTree(const fs::path& from, const fs::path& to) {
  // The documents are not C++ files, so the walk below would leave them out, and without them the
  // check has no rules to apply.
  for (const char* doc : {"ARCHITECTURE.md", "index_engine/README.md"}) {
    fs::create_directories((to / doc).parent_path());
    fs::copy_file(from / doc, to / doc);
  }
  for (auto it = fs::recursive_directory_iterator(from); it != fs::recursive_directory_iterator(); ++it) {
    const std::string name = it->path().filename().string();
    // The same folders are passed over as in the check itself, so build output is not copied.
    if (it->is_directory() && (name.starts_with(".") || (it.depth() == 0 && name.starts_with("build")))) {
      it.disable_recursion_pending();
      continue;
    }
    const std::string ext = it->path().extension().string();
    if (!it->is_regular_file() || (ext != ".h" && ext != ".cpp" && ext != ".inc")) continue;
    // The path below the root is kept, because the rules judge a file by its folder.
    const fs::path target = to / it->path().lexically_relative(from);
    fs::create_directories(target.parent_path());
    fs::copy_file(it->path(), target);
  }
}

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void Write(const fs::path& path, const std::string& text) {
  // Some violations are planted in folders that do not exist yet, such as extras/.
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// The line is appended as it stands, so an existing file must end with a line break for it to be a
// line of its own.
struct Violation {
  const char* name;
  const char* file;  // planted into; made when it is not there
  const char* line;  // the line added at its end
};

// GoogleTest finds this by argument lookup and prints the case's name; without it a failure would
// show the struct's raw bytes.
void PrintTo(const Violation& v, std::ostream* os) { *os << v.name; }

// Each case should break one rule only, since the test expects a single report. The names become
// test names, so they must be unique and made of letters, digits or underscores. The later cases
// on encodings.cpp mostly repeat one forbidden include in other spellings, to test how includes
// are recognised and not another rule.
const Violation kViolations[] = {
    {"UpwardWithinTheCatalogue", "catalogue/files/encodings.cpp", "#include \"catalogue/state/catalogue.h\""},
    {"SideBySideFolders", "catalogue/console/masks.cpp", "#include \"catalogue/files/encodings.h\""},
    {"FilesIncludingTheEngine", "catalogue/files/restore_journal.cpp",
     "#include \"index_engine/index_engine.h\""},
    {"CatalogueIncludingUtility", "catalogue/upkeep/file_undo.cpp", "#include \"utility/utility.h\""},
    {"CatalogueIncludingTitle", "catalogue/startup/main_menu.cpp", "#include \"title/title_screen.h\""},
    {"EngineIncludingTheCatalogue", "index_engine/tree_update.cpp",
     "#include \"catalogue/files/encodings.h\""},
    {"PlatformIncludingTheConsole", "platform/record_file.cpp", "#include \"catalogue/console/screen.h\""},
    {"TitleIncludingAFolderItDoesNotUse", "title/title_screen.cpp", "#include \"catalogue/files/encodings.h\""},
    {"UtilityIncludingAFolderItDoesNotUse", "utility/backup.cpp", "#include \"catalogue/state/catalogue.h\""},
    {"EngineInternalsInProgramCode", "catalogue/upkeep/index_rebuild.cpp",
     "#include \"index_engine/page_format.h\""},
    {"EngineInternalsInATest", "utility/index_rebuild_test.cpp", "#include \"index_engine/page_pool.h\""},
    {"EngineTestSupportInProgramCode", "utility/catalogue_check.cpp",
     "#include \"index_engine/index_file_image.h\""},
    {"TestSupportInProgramCode", "catalogue/entries/save_entry.cpp",
     "#include \"catalogue/testing/catalogue_fixture.h\""},
    {"SystemHeaderInProgramCode", "utility/backup.cpp", "#include <unistd.h>"},
    {"NcursesOutsidePlatform", "catalogue/console/screen.cpp", "#include <ncurses.h>"},
    {"CairoInATest", "utility/valuation_report_test.cpp", "#include <cairo/cairo.h>"},
    {"SpacesAfterTheHash", "catalogue/files/encodings.cpp", "#  include \"catalogue/state/catalogue.h\""},
    {"SpacesBeforeTheHash", "catalogue/files/encodings.cpp", "  # include \"catalogue/state/catalogue.h\""},
    {"NoSpaceBeforeTheName", "catalogue/files/encodings.cpp", "#include\"catalogue/state/catalogue.h\""},
    {"RelativePathUpwards", "catalogue/files/encodings.cpp", "#include \"../state/catalogue.h\""},
    {"AngleBracketsOnAFileOfTheTree", "catalogue/files/encodings.cpp", "#include <catalogue/state/catalogue.h>"},
    {"ANameOfNoFile", "catalogue/files/encodings.cpp", "#include \"catalogue/files/missing.h\""},
    {"AFolderOutsideThePicture", "catalogue/extras/extra.cpp", "#include <string>"},
    {"ATopFolderOutsideThePicture", "extras/extra.cpp", "#include <string>"},
};

// One copy of the tree for all the cases of a suite.
class TreeCopy : public testing::Test {
 protected:
  // Copying the tree is slow work to repeat for each case, so it is done once per suite. TreeCopy
  // and LayerRules are separate suites, and each makes and deletes its own copy.
  static void SetUpTestSuite() {
    tree_ = new platform::TestFolder;
    CopyTree(ARMOTHEK_SOURCE_DIR, tree_->path());
  }
  static void TearDownTestSuite() {
    delete tree_;
    tree_ = nullptr;
  }
  static platform::TestFolder* tree_;
};

platform::TestFolder* TreeCopy::tree_ = nullptr;

// TreeCopy is already a testing::Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class LayerRules : public TreeCopy, public testing::WithParamInterface<Violation> {};

// This is the baseline for the planted cases: if the untouched copy already had a problem, their
// count of one would fail as well.
TEST_F(TreeCopy, KeepsEveryRule) {
  EXPECT_EQ(CheckLayers(tree_->path()), std::vector<std::string>{});
}

TEST_P(LayerRules, APlantedViolationIsTheOneReported) {
  const Violation& v = GetParam();
  const fs::path file = fs::path(tree_->path()) / v.file;
  // Noted before planting, because the clean-up has to know whether to put the old text back or
  // remove the file.
  const bool existed = fs::exists(file);
  const std::string before = existed ? Read(file) : std::string();
  Write(file, before + v.line + "\n");
  const std::vector<std::string> problems = CheckLayers(tree_->path());
  // The copy is shared by the cases that follow, so it is restored before the assertions; a failed
  // ASSERT leaves the test at once and would skip any clean-up after it. A folder made for the
  // planted file may stay behind empty, which the check ignores because it judges only files.
  if (existed) {
    Write(file, before);
  } else {
    fs::remove(file);
  }
  // Exactly one problem shows that the violation was caught and that nothing else was blamed for
  // it.
  ASSERT_EQ(problems.size(), 1u) << testing::PrintToString(problems);
  // Both forms of report start this way: "file:line: includes ..." for an include and "file:
  // folder is not in ..." for an unknown folder.
  EXPECT_TRUE(problems[0].starts_with(std::string(v.file) + ":")) << problems[0];
}

// Naming the cases lets a failure be recognised, and a single case be run, by its name instead of
// its position in the table.
INSTANTIATE_TEST_SUITE_P(Violations, LayerRules, testing::ValuesIn(kViolations),
                         [](const testing::TestParamInfo<Violation>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace layering
