#pragma once
// A file system for tests that remembers what has not reached the disk, so
// that a test can lay out every state a power cut could leave.
//
// It passes every call to another file system (the programs see the files
// as usual) and records, for the files and folders under one root folder,
// each change since the last sync that makes it durable:
//   - per file, the writes and length changes since the file's last Sync;
//   - per folder, the names created, renamed and removed in it since the
//     folder's last SyncFolder (a rename from one folder to another waits
//     for both).
// What is under the root when the file system is made counts as on the
// disk. Every recorded change is one moment; CutAt(m) is a power cut
// after the first m of them (0 .. moments()). Its states decide each
// change that had not reached the disk:
//   - a write is kept, lost, or torn: of the 512-byte sectors it touches,
//     some hold the new bytes and the rest the old ones (zeros past the
//     old end; a torn write still gives the file its new length);
//   - a length change is kept or lost;
//   - a name change is kept or lost. In the order they were made
//     (NameOrder::kAsMade) the kept ones are the first n; across names
//     (kAcrossNames) any changes may be lost, but the changes of one name
//     (in one folder) stay in order: once one is lost, so are the later
//     ones of that name. A kept removal takes everything under the name.
//
// A test records an operation, then lays out each state and checks it:
//
//   platform::PowerCutFileSystem cuts(platform::HostFileSystem(), dir);
//   ... run the operation on `cuts` (through DosNames(cuts, dir) etc.) ...
//   std::mt19937_64 rng(platform::PowerCutSeed());   // prints the seed
//   for (std::size_t m = 0; m <= cuts.moments(); ++m) {
//     const platform::PowerCut cut = cuts.CutAt(m);
//     platform::VisitStates(cut, 200, 20, rng, [&](const platform::CutState& s) {
//       cut.LayOut(s, other_dir);        // real files, as the disk holds them
//       ... start the programs on other_dir and check the catalogue,
//       ... naming cut.Describe(s) in a failure
//     });
//   }
//
// Set up the files under the root before making this file system, and
// change them only through it afterwards. Reading through views (Map) is
// passed through; writes are always calls. A write that fails records
// nothing. Not thread-safe.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace platform {

inline constexpr std::size_t kSectorBytes = 512;

enum class NameOrder { kAsMade, kAcrossNames };

// What a cut did to each change it could decide, in the order the changes
// were made.
struct CutState {
  enum class Fate : std::uint8_t { kLost, kKept, kTorn };
  struct DataFate {
    Fate fate = Fate::kKept;
    std::vector<bool> sectors;  // torn: which touched sectors hold the new bytes
  };
  std::vector<DataFate> data;  // one per unsynced write or length change
  std::vector<bool> names;     // one per unsynced name change: kept
};

class PowerCutFileSystem;

// A power cut at one moment of a recording.
class PowerCut {
 public:
  std::size_t moment() const { return moment_; }
  // The changes the cut decides.
  std::size_t unsynced_data() const { return data_.size(); }
  std::size_t unsynced_names() const { return names_.size(); }

  // How many states the cut can leave (saturating at UINT64_MAX), and all
  // of them. Writes of more than four sectors are torn only into a first
  // or a last run of sectors there, not every mix of them.
  std::uint64_t CountStates() const;
  std::vector<CutState> AllStates() const;
  // A state drawn at random. Each draw first picks how much of what was
  // unsynced survives, so that nearly-all and nearly-none states come up
  // as often as even mixes.
  CutState Sample(std::mt19937_64& rng, NameOrder order) const;
  // The state that loses everything unsynced, and the one that keeps it all
  // (what a kill leaves).
  CutState AllLost() const;
  CutState AllKept() const;

  // Makes `folder` hold what the root holds in the state: real files and
  // folders, written through the host's calls. Whatever was in the folder
  // is removed first. It may be the root itself, which ends the recording.
  void LayOut(const CutState& state, const std::string& folder) const;
  // The state in words, for a test's failure message.
  std::string Describe(const CutState& state) const;

 private:
  friend class PowerCutFileSystem;
  // Calls f with each choice of kept name changes until it returns false.
  template <typename F>
  void EachNameChoice(F f) const;

  struct Data {
    std::size_t op;
    std::vector<std::vector<bool>> tears;  // the torn forms enumerated
    std::size_t sectors;                   // sectors touched (0: a length change)
  };
  struct Name {
    std::size_t op;
    std::vector<std::size_t> keys;  // the names (folder and name) it changes
  };

  const PowerCutFileSystem* fs_ = nullptr;
  std::size_t moment_ = 0;
  std::vector<Data> data_;
  std::vector<Name> names_;
  std::vector<bool> durable_;  // per op before the moment
  std::size_t key_count_ = 0;
};

class PowerCutFileSystem final : public FileSystem {
 public:
  PowerCutFileSystem(FileSystem& inner, const std::string& root);
  ~PowerCutFileSystem() override;

  // The changes recorded so far: the moments a cut can come after.
  std::size_t moments() const { return ops_.size(); }
  PowerCut CutAt(std::size_t moment) const;

  int Open(const std::string& path, OpenHow how, bool writable, FileId* id,
           Links links = Links::kRefused) override;
  int Close(FileId id) override;
  int Read(FileId id, std::uint64_t offset, void* buf, std::size_t len,
           std::size_t* got) override;
  int Write(FileId id, std::uint64_t offset, const void* buf, std::size_t len) override;
  int Reserve(FileId id, std::uint64_t offset, std::uint64_t len) override;
  int ReleaseReserved(FileId id) override;
  int Size(FileId id, std::uint64_t* size) override;
  int Truncate(FileId id, std::uint64_t size) override;
  int Sync(FileId id) override;
  int SyncFolder(const std::string& path) override;
  int Remove(const std::string& path) override;
  int Rename(const std::string& from, const std::string& to) override;
  int Exists(const std::string& path, bool* exists) override;
  int KindOf(const std::string& path, NodeKind* kind) override;
  int CopyMode(const std::string& like, FileId to) override;
  int MakeFolder(const std::string& path) override;
  int RemoveFolder(const std::string& path) override;
  int ListFolder(const std::string& path, std::vector<std::string>* names) override;
  int Map(FileId id, std::uint64_t span, const std::uint8_t** view) override;
  void Unmap(const std::uint8_t* view, std::uint64_t span) override;

 private:
  friend class PowerCut;
  using Node = std::size_t;  // a file or folder; 0 is the root
  struct Op {
    enum class Kind : std::uint8_t {
      kWrite, kLength, kSync, kMake, kUnlink, kRename, kFolderSync,
    };
    Kind kind = Kind::kSync;
    Node node = 0;              // the file, the made node or the synced folder
    std::uint64_t offset = 0;   // a write's offset or the new length
    std::vector<std::uint8_t> bytes;
    Node folder = 0, to_folder = 0;
    std::string name, to_name;
  };
  struct NodeState {
    bool folder = false;
    std::vector<std::uint8_t> bytes;      // a file's bytes when recording began
    std::map<std::string, Node> at_start;  // a folder's names then
    std::map<std::string, Node> now;       // and as they are now
  };
  struct Place {
    Node folder;
    std::string name;
  };

  Node AddNode(bool folder);
  void Scan(Node folder, const std::string& path);
  // The folder and name of a path under the root; nothing for a path
  // outside it, the root itself or a path through a missing folder.
  std::optional<Place> PlaceOf(const std::string& path) const;
  std::optional<Node> NodeAt(const std::string& path) const;
  void Record(Op op) { ops_.push_back(std::move(op)); }
  // A change of a file's bytes or length, or a sync (offset: where, or the
  // new length).
  static Op DataOp(Op::Kind kind, Node node, std::uint64_t offset);
  // A change of names: made (node), removed, or renamed to to_folder/to_name.
  void RecordName(Op::Kind kind, Node node, Node folder, const std::string& name,
                  Node to_folder = 0, const std::string& to_name = {});
  // Records the removal of a name, and before it of all it holds (the name
  // is a copy: the entry it comes from goes).
  void RecordUnlinks(Node folder, std::string name);

  FileSystem* inner_;
  std::string root_;
  std::vector<NodeState> nodes_;
  std::vector<Op> ops_;
  std::map<FileId, Node> open_;
};

// The seed for a test's power-cut states: ARMOTHEK_POWER_CUT_SEED when set,
// else a fresh one. It is printed, so that a failing run can be repeated.
std::uint64_t PowerCutSeed();

// Calls visit with every state of the cut when there are at most
// `all_up_to`, else with `samples` drawn states (in both name orders, in
// turn), the all-lost and all-kept states among them.
void VisitStates(const PowerCut& cut, std::uint64_t all_up_to, int samples, std::mt19937_64& rng,
                 const std::function<void(const CutState&)>& visit);

}  // namespace platform
