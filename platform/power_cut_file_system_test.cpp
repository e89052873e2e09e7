// The power-cut file system: which states a cut can leave, for writes,
// length changes and names, before and after the syncs that fix them.

#include "platform/power_cut_file_system.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include "platform/test_folder.h"

namespace platform {
namespace {

// A folder's tree as text: "name=bytes" for files, "name/" for folders.
using Tree = std::map<std::string, std::string>;

Tree Read(const std::string& folder) {
  Tree tree;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
    const std::string name = std::filesystem::relative(e.path(), folder).string();
    if (e.is_directory()) {
      tree[name + "/"] = "";
    } else {
      std::ifstream in(e.path(), std::ios::binary);
      tree[name] = std::string(std::istreambuf_iterator<char>(in), {});
    }
  }
  return tree;
}

void Put(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Every distinct tree that the cut at `moment` can leave.
std::set<Tree> Outcomes(const PowerCutFileSystem& cuts, std::size_t moment, const std::string& into) {
  const PowerCut cut = cuts.CutAt(moment);
  std::set<Tree> trees;
  for (const CutState& s : cut.AllStates()) {
    cut.LayOut(s, into);
    trees.insert(Read(into));
  }
  return trees;
}

struct Rig {
  TestFolder dir, out;
  std::string root = dir / "root";
  Rig() { std::filesystem::create_directory(root); }
};

FileId OpenFile(FileSystem& fs, const std::string& path, OpenHow how) {
  FileId id = 0;
  EXPECT_EQ(fs.Open(path, how, true, &id), 0) << path;
  return id;
}

void Write(FileSystem& fs, FileId id, std::uint64_t at, const std::string& bytes) {
  EXPECT_EQ(fs.Write(id, at, bytes.data(), bytes.size()), 0);
}

TEST(PowerCut, AnUnsyncedWriteIsKeptLostOrTornAtSectorsAndASyncFixesIt) {
  Rig rig;
  const std::string old(1024, 'o');
  Put(rig.root + "/F", old);
  PowerCutFileSystem cuts(HostFileSystem(), rig.root);
  const FileId id = OpenFile(cuts, rig.root + "/F", OpenHow::kExisting);
  // Bytes 500 .. 699: the end of sector 0 and the start of sector 1.
  Write(cuts, id, 500, std::string(200, 'n'));
  auto with = [&](std::size_t from, std::size_t len) {
    std::string b = old;
    b.replace(from, len, std::string(len, 'n'));
    return Tree{{"F", b}};
  };
  EXPECT_EQ(Outcomes(cuts, cuts.moments(), rig.out.path()),
            (std::set<Tree>{{{"F", old}}, with(500, 200), with(500, 12), with(512, 188)}));

  EXPECT_EQ(cuts.Sync(id), 0);
  EXPECT_EQ(Outcomes(cuts, cuts.moments(), rig.out.path()), (std::set<Tree>{with(500, 200)}));
  // A cut before the sync still has every outcome.
  EXPECT_EQ(Outcomes(cuts, cuts.moments() - 1, rig.out.path()).size(), 4u);
  EXPECT_EQ(cuts.Close(id), 0);
}

TEST(PowerCut, AWritePastTheEndTornOrLostAndALengthChangeKeptOrLost) {
  Rig rig;
  Put(rig.root + "/F", "abc");
  PowerCutFileSystem cuts(HostFileSystem(), rig.root);
  const FileId id = OpenFile(cuts, rig.root + "/F", OpenHow::kExisting);
  Write(cuts, id, 510, "xyzw");  // sectors 0 and 1, past the old end
  std::string grown(514, '\0');
  grown.replace(0, 3, "abc");
  std::string first = grown, second = grown, both = grown;
  first.replace(510, 2, "xy");
  second.replace(512, 2, "zw");
  both.replace(510, 4, "xyzw");
  EXPECT_EQ(Outcomes(cuts, cuts.moments(), rig.out.path()),
            (std::set<Tree>{{{"F", "abc"}}, {{"F", both}}, {{"F", first}}, {{"F", second}}}));

  EXPECT_EQ(cuts.Sync(id), 0);
  EXPECT_EQ(cuts.Truncate(id, 1), 0);
  EXPECT_EQ(Outcomes(cuts, cuts.moments(), rig.out.path()),
            (std::set<Tree>{{{"F", both}}, {{"F", "a"}}}));
  EXPECT_EQ(cuts.Close(id), 0);
}

TEST(PowerCut, ANewFilesNameNeedsItsFolderSyncedAndItsBytesTheFileSynced) {
  Rig rig;
  PowerCutFileSystem cuts(HostFileSystem(), rig.root);
  const FileId id = OpenFile(cuts, rig.root + "/N", OpenHow::kCreateNew);
  Write(cuts, id, 0, "new");
  EXPECT_EQ(cuts.Sync(id), 0);
  EXPECT_EQ(Outcomes(cuts, cuts.moments(), rig.out.path()),
            (std::set<Tree>{{}, {{"N", "new"}}}));
  EXPECT_EQ(cuts.SyncFolder(rig.root), 0);
  EXPECT_EQ(Outcomes(cuts, cuts.moments(), rig.out.path()), (std::set<Tree>{{{"N", "new"}}}));
  EXPECT_EQ(cuts.Close(id), 0);
}

// The usual way to replace a file whole, done right and with each sync
// left out: only the right way never leaves a mix or an empty file.
TEST(PowerCut, ReplacingAFileByRenameIsWholeOnlyWithBothSyncs) {
  struct Case {
    const char* name;
    bool sync_file, sync_folder;
    std::set<Tree> outcomes;
  };
  const Tree old_file{{"F", "old"}}, new_file{{"F", "new"}};
  const Tree both_names{{"F", "old"}, {"F.TMP", "new"}};
  const Case cases[] = {
      {"both synced", true, true, {new_file}},
      {"folder not synced", true, false, {old_file, both_names, new_file}},
      {"file not synced", false, true, {{{"F", ""}}, new_file}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    Put(rig.root + "/F", "old");
    PowerCutFileSystem cuts(HostFileSystem(), rig.root);
    const FileId id = OpenFile(cuts, rig.root + "/F.TMP", OpenHow::kCreateNew);
    Write(cuts, id, 0, "new");
    if (c.sync_file) {
      EXPECT_EQ(cuts.Sync(id), 0);
    }
    EXPECT_EQ(cuts.Close(id), 0);
    EXPECT_EQ(cuts.Rename(rig.root + "/F.TMP", rig.root + "/F"), 0);
    if (c.sync_folder) {
      EXPECT_EQ(cuts.SyncFolder(rig.root), 0);
    }
    EXPECT_EQ(Outcomes(cuts, cuts.moments(), rig.out.path()), c.outcomes);
  }
}

TEST(PowerCut, NameChangesAreLostAcrossNamesButStayInOrderForOneName) {
  Rig rig;
  PowerCutFileSystem cuts(HostFileSystem(), rig.root);
  ASSERT_EQ(cuts.MakeFolder(rig.root + "/A"), 0);
  ASSERT_EQ(cuts.MakeFolder(rig.root + "/B"), 0);
  // Two names made: either may be lost without the other.
  EXPECT_EQ(Outcomes(cuts, cuts.moments(), rig.out.path()),
            (std::set<Tree>{{}, {{"A/", ""}}, {{"B/", ""}}, {{"A/", ""}, {"B/", ""}}}));
  // One name made then renamed: never renamed without being made.
  ASSERT_EQ(cuts.SyncFolder(rig.root), 0);
  ASSERT_EQ(cuts.MakeFolder(rig.root + "/A/X"), 0);
  ASSERT_EQ(cuts.Rename(rig.root + "/A/X", rig.root + "/A/Y"), 0);
  const Tree made{{"A/", ""}, {"B/", ""}};
  Tree x = made, y = made;
  x["A/X/"] = "";
  y["A/Y/"] = "";
  EXPECT_EQ(Outcomes(cuts, cuts.moments(), rig.out.path()), (std::set<Tree>{made, x, y}));
  // Laid out whole, the last moment is the folder as it is.
  const PowerCut cut = cuts.CutAt(cuts.moments());
  cut.LayOut(cut.AllKept(), rig.out.path());
  EXPECT_EQ(Read(rig.out.path()), Read(rig.root));
}

TEST(PowerCut, AFolderRemovedTakesItsFilesOrLeavesThemWhole) {
  Rig rig;
  std::filesystem::create_directories(rig.root + "/D/E");
  Put(rig.root + "/D/F", "f");
  Put(rig.root + "/D/E/G", "g");
  PowerCutFileSystem cuts(HostFileSystem(), rig.root);
  ASSERT_EQ(cuts.RemoveFolder(rig.root + "/D"), 0);
  EXPECT_FALSE(std::filesystem::exists(rig.root + "/D"));
  ASSERT_EQ(cuts.SyncFolder(rig.root), 0);
  // The folder's own name is gone for good; what it held goes with it
  // whatever became of the removals inside.
  EXPECT_EQ(Outcomes(cuts, cuts.moments(), rig.out.path()), (std::set<Tree>{{}}));
  EXPECT_EQ(Outcomes(cuts, 0, rig.out.path()),
            (std::set<Tree>{{{"D/", ""}, {"D/E/", ""}, {"D/F", "f"}, {"D/E/G", "g"}}}));
}

// Drawn states are states the enumeration has too, and the same seed
// draws the same ones.
TEST(PowerCut, SampledStatesAreAmongAllStatesAndRepeatWithTheSeed) {
  Rig rig;
  Put(rig.root + "/F", std::string(600, 'o'));
  PowerCutFileSystem cuts(HostFileSystem(), rig.root);
  const FileId f = OpenFile(cuts, rig.root + "/F", OpenHow::kExisting);
  Write(cuts, f, 0, std::string(1500, 'a'));
  const FileId g = OpenFile(cuts, rig.root + "/G", OpenHow::kCreateNew);
  Write(cuts, g, 0, "g");
  EXPECT_EQ(cuts.Rename(rig.root + "/G", rig.root + "/H"), 0);
  ASSERT_EQ(cuts.MakeFolder(rig.root + "/D"), 0);
  EXPECT_EQ(cuts.Close(f), 0);
  EXPECT_EQ(cuts.Close(g), 0);

  const PowerCut cut = cuts.CutAt(cuts.moments());
  std::set<Tree> all;
  for (const CutState& s : cut.AllStates()) {
    cut.LayOut(s, rig.out.path());
    all.insert(Read(rig.out.path()));
  }
  EXPECT_EQ(cut.CountStates(), cut.AllStates().size());
  for (NameOrder order : {NameOrder::kAsMade, NameOrder::kAcrossNames}) {
    std::mt19937_64 first(7), again(7);
    for (int i = 0; i < 200; ++i) {
      const CutState s = cut.Sample(first, order);
      cut.LayOut(s, rig.out.path());
      EXPECT_TRUE(all.count(Read(rig.out.path()))) << cut.Describe(s);
      EXPECT_EQ(cut.Describe(cut.Sample(again, order)), cut.Describe(s));
    }
  }
}

}  // namespace
}  // namespace platform
