/*
 * Turns recorded changes into possible disk contents. Calls go to the inner file system first, and
 * successful changes under the root are appended to ops_, while each node's now map follows the
 * current names so that later paths can be resolved. CutAt takes a prefix of ops_ and splits it
 * into durable changes and open choices; CountStates, AllStates and Sample pick among those
 * choices, and LayOut replays the prefix from at_start and bytes. A CutState holds its choices by
 * position, so it fits only the cut that produced it. A PowerCut points back into the recorder,
 * which therefore has to outlive it.
 */
#include "platform/power_cut_file_system.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace platform {
namespace {

namespace fs = std::filesystem;

// More states than any test would visit one by one.
constexpr std::uint64_t kMostCounted = 1'000'000;

// Gives one spelling per path so that paths can be compared as text. The work is lexical and
// resolves no links: with /t as the current folder, "d/x/../y/" becomes "/t/d/y".
std::string Normal(const std::string& path) {
  // A trailing slash would survive lexically_normal as an empty last part, and "/r/" would then
  // differ from "/r". The size check leaves "/" itself alone.
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return fs::absolute(p).lexically_normal().string();
}

// The product, or UINT64_MAX once it would pass kMostCounted.
std::uint64_t TimesCapped(std::uint64_t a, std::uint64_t b) {
  if (a == 0 || b == 0) return 0;
  // Dividing avoids the overflow a multiplication could have: for a = 300000 and b = 4 the limit
  // is 250000, so the result is UINT64_MAX.
  if (a > kMostCounted / b) return UINT64_MAX;
  return a * b;
}

// The torn forms of a write over k sectors: every mix of old and new
// sectors for a few, else the first or the last j sectors new.
std::vector<std::vector<bool>> Tears(std::size_t k) {
  std::vector<std::vector<bool>> tears;
  // A write within one sector cannot be torn, and a length change comes here with k = 0; both are
  // left with lost and kept only.
  if (k < 2) return tears;
  if (k <= 4) {
    // The masks with no bit and with all bits set are skipped, because they are the lost and the
    // kept write. For k = 3 the masks 1 to 6 give six torn forms.
    for (unsigned mask = 1; mask + 1 < (1u << k); ++mask) {
      std::vector<bool> t(k);
      for (std::size_t j = 0; j < k; ++j) t[j] = (mask >> j) & 1u;
      tears.push_back(t);
    }
    return tears;
  }
  for (std::size_t j = 1; j < k; ++j) {
    std::vector<bool> first(k, false), last(k, false);
    // For k = 5 and j = 2, first is 11000 and last is 00011. In all there are 2 * (k - 1) forms,
    // eight for k = 5, instead of a number that doubles with each sector.
    for (std::size_t s = 0; s < j; ++s) first[s] = last[k - 1 - s] = true;
    tears.push_back(first);
    tears.push_back(last);
  }
  return tears;
}

// Every choice of kept name changes from change i on in which the changes
// of one name stay in order (a key with a lost change is blocked); stops
// when f returns false.
template <typename F>
bool NameChoicesFrom(const std::vector<std::vector<std::size_t>>& keys, std::size_t i,
                    std::vector<int>& blocked, std::vector<bool>& kept, F& f) {
  // One complete choice has been made; with no name changes at all this still calls f once, with
  // an empty vector.
  if (i == keys.size()) return f(kept);
  // A rename carries two keys and may be kept only if neither has lost an earlier change. For a
  // make of A followed by a rename of A to B, the choices are both kept, only the make kept, or
  // both lost: three, not four.
  const bool free = std::all_of(keys[i].begin(), keys[i].end(),
                                [&](std::size_t k) { return blocked[k] == 0; });
  if (free) {
    kept[i] = true;
    if (!NameChoicesFrom(keys, i + 1, blocked, kept, f)) return false;
  }
  kept[i] = false;
  // A count, not a flag, because several lost changes may block the same key, and undoing one of
  // them on the way back must not unblock it for the others.
  for (std::size_t k : keys[i]) ++blocked[k];
  const bool go_on = NameChoicesFrom(keys, i + 1, blocked, kept, f);
  for (std::size_t k : keys[i]) --blocked[k];
  return go_on;
}

}  // namespace

PowerCutFileSystem::PowerCutFileSystem(FileSystem& inner, const std::string& root)
    : inner_(&inner), root_(Normal(root)) {
  // The root has to be added first: NodeAt, PlaceOf and LayOut all take node 0 to be the root.
  AddNode(true);
  Scan(0, root_);
  // From here the two maps part: at_start stays as the base that LayOut replays from, and now
  // changes with the calls.
  for (NodeState& n : nodes_) n.now = n.at_start;
}

PowerCutFileSystem::~PowerCutFileSystem() = default;

PowerCutFileSystem::Op PowerCutFileSystem::DataOp(Op::Kind kind, Node node, std::uint64_t offset) {
  Op op;
  op.kind = kind;
  op.node = node;
  op.offset = offset;
  return op;
}

// Only appends the op. The callers update the now maps themselves, and CutAt and LayOut rely on
// the ops alone for what happened after the start.
void PowerCutFileSystem::RecordName(Op::Kind kind, Node node, Node folder, const std::string& name,
                                    Node to_folder, const std::string& to_name) {
  Op op;
  op.kind = kind;
  op.node = node;
  op.folder = folder;
  op.name = name;
  op.to_folder = to_folder;
  op.to_name = to_name;
  Record(std::move(op));
}

// Nodes are never removed, so an index stays valid for the whole recording, even after its name is
// gone. A reference into nodes_ does not: the push_back may move the vector, which is why callers
// keep indexes.
PowerCutFileSystem::Node PowerCutFileSystem::AddNode(bool folder) {
  nodes_.push_back(NodeState{});
  nodes_.back().folder = folder;
  return nodes_.size() - 1;
}

void PowerCutFileSystem::Scan(Node folder, const std::string& path) {
  std::vector<std::string> names;
  // A folder that cannot be listed is treated as empty.
  if (inner_->ListFolder(path, &names) != 0) return;
  for (const std::string& name : names) {
    const std::string at = path + "/" + name;
    FileId id = 0;
    // Opening doubles as the test for a folder, which answers EISDIR. Links are followed, so a
    // link to a file is taken in as a plain file with the target's bytes.
    const int err = inner_->Open(at, OpenHow::kExisting, false, &id, Links::kFollowed);
    if (err == EISDIR) {
      const Node sub = AddNode(true);
      nodes_[folder].at_start[name] = sub;
      Scan(sub, at);
      continue;
    }
    if (err != 0) continue;  // not a file this layer can read: left out
    const Node file = AddNode(false);
    std::uint64_t size = 0;
    std::size_t got = 0;
    if (inner_->Size(id, &size) == 0) {
      nodes_[file].bytes.resize(static_cast<std::size_t>(size));
      inner_->Read(id, 0, nodes_[file].bytes.data(), nodes_[file].bytes.size(), &got);
      // Cuts the buffer to what was really read; got starts at 0, so a read that fails without
      // setting it leaves the file empty here.
      nodes_[file].bytes.resize(got);
    }
    inner_->Close(id);
    nodes_[folder].at_start[name] = file;
  }
}

std::optional<PowerCutFileSystem::Place> PowerCutFileSystem::PlaceOf(const std::string& path) const {
  // Compares whole path parts, not text prefixes: with the root /a/b, the path /a/bc becomes ../bc
  // and is refused below as outside.
  const fs::path rel = fs::path(Normal(path)).lexically_relative(root_);
  if (rel.empty() || rel == "." || *rel.begin() == "..") return std::nullopt;
  Node folder = 0;
  std::vector<std::string> parts;
  for (const fs::path& part : rel) parts.push_back(part.string());
  // Walks every part but the last through the current names. The last one need not exist, so the
  // result also serves for a name about to be created: /r/a/b/c under /r gives the folder node of
  // a/b and the name "c".
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    const auto& now = nodes_[folder].now;
    const auto it = now.find(parts[i]);
    if (it == now.end() || !nodes_[it->second].folder) return std::nullopt;
    folder = it->second;
  }
  return Place{folder, parts.back()};
}

std::optional<PowerCutFileSystem::Node> PowerCutFileSystem::NodeAt(const std::string& path) const {
  // PlaceOf gives nothing for the root, which has no parent folder here, so it is answered first.
  if (Normal(path) == root_) return Node{0};
  const std::optional<Place> place = PlaceOf(path);
  if (!place) return std::nullopt;
  const auto& now = nodes_[place->folder].now;
  const auto it = now.find(place->name);
  if (it == now.end()) return std::nullopt;
  return it->second;
}

// Passes the open on, and keeps the node behind the returned id so that Write, Truncate and Sync
// can tell which file they change.
int PowerCutFileSystem::Open(const std::string& path, OpenHow how, bool writable, FileId* id,
                             Links links) {
  const std::optional<Place> place = PlaceOf(path);
  const bool existed = place && nodes_[place->folder].now.count(place->name) > 0;
  const int err = inner_->Open(path, how, writable, id, links);
  // A file outside the root gets no entry in open_, so later calls on its id are passed on without
  // being recorded.
  if (err != 0 || !place) return err;
  // A successful open of a name that now does not hold counts as a creation, whichever way the
  // file was opened.
  if (!existed) {
    const Node file = AddNode(false);
    nodes_[place->folder].now[place->name] = file;
    RecordName(Op::Kind::kMake, file, place->folder, place->name);
  }
  open_[*id] = nodes_[place->folder].now[place->name];
  return 0;
}

int PowerCutFileSystem::Close(FileId id) {
  // Dropped whatever the inner close returns, so that an id handed out again is not taken for this
  // file.
  open_.erase(id);
  return inner_->Close(id);
}

int PowerCutFileSystem::Read(FileId id, std::uint64_t offset, void* buf, std::size_t len,
                             std::size_t* got) {
  return inner_->Read(id, offset, buf, len, got);
}

int PowerCutFileSystem::Write(FileId id, std::uint64_t offset, const void* buf, std::size_t len) {
  const int err = inner_->Write(id, offset, buf, len);
  const auto it = open_.find(id);
  // Empty writes must stay out of ops_: CutAt computes the last byte as offset + size - 1, which
  // would wrap around for an empty write at offset 0.
  if (err == 0 && len > 0 && it != open_.end()) {
    const auto* p = static_cast<const std::uint8_t*>(buf);
    Op op = DataOp(Op::Kind::kWrite, it->second, offset);
    // The caller may reuse its buffer after the call, while LayOut needs these bytes much later.
    op.bytes.assign(p, p + len);
    Record(std::move(op));
  }
  return err;
}

// Passed on without a record, so a reservation adds no moment and no laid-out state shows it.
int PowerCutFileSystem::Reserve(FileId id, std::uint64_t offset, std::uint64_t len) {
  return inner_->Reserve(id, offset, len);
}

int PowerCutFileSystem::ReleaseReserved(FileId id) { return inner_->ReleaseReserved(id); }

int PowerCutFileSystem::Size(FileId id, std::uint64_t* size) { return inner_->Size(id, size); }

int PowerCutFileSystem::Truncate(FileId id, std::uint64_t size) {
  const int err = inner_->Truncate(id, size);
  const auto it = open_.find(id);
  if (err == 0 && it != open_.end()) {
    // The new length travels in the op's offset field; LayOut resizes to it, filling with zeros
    // when the file grows.
    Record(DataOp(Op::Kind::kLength, it->second, size));
  }
  return err;
}

int PowerCutFileSystem::Sync(FileId id) {
  const int err = inner_->Sync(id);
  const auto it = open_.find(id);
  // A sync is an op too, so there is a moment just before it, where the writes are still open, and
  // one just after it, where they are durable.
  if (err == 0 && it != open_.end()) Record(DataOp(Op::Kind::kSync, it->second, 0));
  return err;
}

int PowerCutFileSystem::SyncFolder(const std::string& path) {
  const int err = inner_->SyncFolder(path);
  const std::optional<Node> folder = NodeAt(path);
  if (err == 0 && folder && nodes_[*folder].folder) {
    // Covers the names directly in this folder; those in its subfolders need a sync of their own.
    Record(DataOp(Op::Kind::kFolderSync, *folder, 0));
  }
  return err;
}

void PowerCutFileSystem::RecordUnlinks(Node folder, std::string name) {
  // The name must be in now, or at() throws; callers check this first.
  const Node gone = nodes_[folder].now.at(name);
  // Contents go before their folder, each as its own op. Removing D with sub/f in it records f,
  // then sub, then D, so a cut can fall between them and leave a partly emptied folder.
  if (nodes_[gone].folder) {
    while (!nodes_[gone].now.empty()) RecordUnlinks(gone, nodes_[gone].now.begin()->first);
  }
  nodes_[folder].now.erase(name);
  RecordName(Op::Kind::kUnlink, 0, folder, name);
}

int PowerCutFileSystem::Remove(const std::string& path) {
  // Looked up before the inner call, but used only if that call succeeds and the name is known
  // here.
  const std::optional<Place> place = PlaceOf(path);
  const int err = inner_->Remove(path);
  if (err == 0 && place && nodes_[place->folder].now.count(place->name) > 0) {
    RecordUnlinks(place->folder, place->name);
  }
  return err;
}

int PowerCutFileSystem::RemoveFolder(const std::string& path) {
  const std::optional<Place> place = PlaceOf(path);
  const int err = inner_->RemoveFolder(path);
  if (err == 0 && place && nodes_[place->folder].now.count(place->name) > 0) {
    RecordUnlinks(place->folder, place->name);
  }
  return err;
}

int PowerCutFileSystem::Rename(const std::string& from, const std::string& to) {
  const std::optional<Place> source = PlaceOf(from);
  const std::optional<Place> target = PlaceOf(to);
  const int err = inner_->Rename(from, to);
  if (err != 0) return err;
  const bool known = source && nodes_[source->folder].now.count(source->name) > 0;
  if (known && target) {
    // A replaced file gets no removal op: replaying the rename overwrites the entry in one step,
    // so the target name holds either the old file or the new one. A replaced folder is recorded
    // as removed first.
    if (nodes_[target->folder].now.count(target->name) > 0 &&
        nodes_[nodes_[target->folder].now[target->name]].folder) {
      RecordUnlinks(target->folder, target->name);  // an empty folder replaced
    }
    nodes_[target->folder].now[target->name] = nodes_[source->folder].now[source->name];
    nodes_[source->folder].now.erase(source->name);
    // The node is passed as 0 because replay does not read it for a rename; it takes whatever node
    // the old name holds at that point.
    RecordName(Op::Kind::kRename, 0, source->folder, source->name, target->folder, target->name);
  } else if (known) {
    RecordUnlinks(source->folder, source->name);  // moved out from under the root
  } else if (target) {
    // Moved in from outside: its bytes count as on the disk, its name not.
    FileId id = 0;
    // The open only serves to tell a folder from a file; id stays 0 when nothing was opened.
    const bool folder = inner_->Open(to, OpenHow::kExisting, false, &id) == EISDIR;
    if (id != 0) inner_->Close(id);
    const Node moved = AddNode(folder);
    if (folder) {
      Scan(moved, Normal(to));
      nodes_[moved].now = nodes_[moved].at_start;
      nodes_[moved].at_start.clear();
    }
    nodes_[target->folder].now[target->name] = moved;
    RecordName(Op::Kind::kMake, moved, target->folder, target->name);
  }
  return 0;
}

int PowerCutFileSystem::Exists(const std::string& path, bool* exists) {
  return inner_->Exists(path, exists);
}

int PowerCutFileSystem::KindOf(const std::string& path, NodeKind* kind) {
  return inner_->KindOf(path, kind);
}

int PowerCutFileSystem::CopyMode(const std::string& like, FileId to) {
  return inner_->CopyMode(like, to);
}

int PowerCutFileSystem::MakeFolder(const std::string& path) {
  const std::optional<Place> place = PlaceOf(path);
  const int err = inner_->MakeFolder(path);
  if (err == 0 && place) {
    const Node folder = AddNode(true);
    nodes_[place->folder].now[place->name] = folder;
    RecordName(Op::Kind::kMake, folder, place->folder, place->name);
  }
  return err;
}

int PowerCutFileSystem::ListFolder(const std::string& path, std::vector<std::string>* names) {
  return inner_->ListFolder(path, names);
}

int PowerCutFileSystem::Map(FileId id, std::uint64_t span, const std::uint8_t** view) {
  return inner_->Map(id, span, view);
}

void PowerCutFileSystem::Unmap(const std::uint8_t* view, std::uint64_t span) {
  inner_->Unmap(view, span);
}

// Decides nothing itself: it marks which ops before the moment are certain and lists the others,
// with their possible fates, in data_ and names_.
PowerCut PowerCutFileSystem::CutAt(std::size_t moment) const {
  using Kind = Op::Kind;
  PowerCut cut;
  cut.fs_ = this;
  cut.moment_ = std::min(moment, ops_.size());
  // The last sync of each file and folder before the cut.
  std::map<Node, std::size_t> synced, folder_synced;
  for (std::size_t i = 0; i < cut.moment_; ++i) {
    // Later syncs overwrite earlier ones, so the maps end up with the last sync of each node.
    if (ops_[i].kind == Kind::kSync) synced[ops_[i].node] = i;
    if (ops_[i].kind == Kind::kFolderSync) folder_synced[ops_[i].node] = i;
  }
  // A change is durable if its node was synced after it and before the cut. With a write as op 3
  // and its sync as op 5, the write is durable at moment 6 but still open at moment 5.
  auto after = [](const std::map<Node, std::size_t>& syncs, Node n, std::size_t i) {
    const auto it = syncs.find(n);
    return it != syncs.end() && it->second > i;
  };
  std::map<std::pair<Node, std::string>, std::size_t> keys;
  auto key = [&](Node folder, const std::string& name) {
    // Numbers each pair of folder and name in order of first use, 0, 1, 2 and so on; emplace
    // returns the existing number for a pair already seen.
    return keys.emplace(std::make_pair(folder, name), keys.size()).first->second;
  };
  // Sync ops keep this true value; the open changes are set to false below.
  cut.durable_.assign(cut.moment_, true);
  for (std::size_t i = 0; i < cut.moment_; ++i) {
    const Op& op = ops_[i];
    switch (op.kind) {
      case Kind::kWrite:
      case Kind::kLength: {
        if (after(synced, op.node, i)) break;
        cut.durable_[i] = false;
        std::size_t sectors = 0;
        if (op.kind == Kind::kWrite) {
          // Last sector touched minus first, plus one. 1000 bytes at offset 500 end at byte 1499,
          // so they touch sectors 0 to 2, which makes three.
          sectors = (op.offset + op.bytes.size() - 1) / kSectorBytes - op.offset / kSectorBytes + 1;
        }
        cut.data_.push_back(PowerCut::Data{i, Tears(sectors), sectors});
        break;
      }
      case Kind::kMake:
      case Kind::kUnlink:
        // It is the sync of the containing folder that counts here; syncing the file itself makes
        // its bytes durable but not its name.
        if (after(folder_synced, op.folder, i)) break;
        cut.durable_[i] = false;
        cut.names_.push_back(PowerCut::Name{i, {key(op.folder, op.name)}});
        break;
      case Kind::kRename:
        // While either folder is unsynced the whole rename stays open, and it is kept or lost as
        // one change, never half of it.
        if (after(folder_synced, op.folder, i) && after(folder_synced, op.to_folder, i)) break;
        cut.durable_[i] = false;
        cut.names_.push_back(
            PowerCut::Name{i, {key(op.folder, op.name), key(op.to_folder, op.to_name)}});
        break;
      case Kind::kSync:
      case Kind::kFolderSync:
        break;
    }
  }
  cut.key_count_ = keys.size();
  return cut;
}

template <typename F>
void PowerCut::EachNameChoice(F f) const {
  std::vector<std::vector<std::size_t>> keys;
  for (const Name& n : names_) keys.push_back(n.keys);
  std::vector<int> blocked(key_count_, 0);
  std::vector<bool> kept(names_.size());
  NameChoicesFrom(keys, 0, blocked, kept, f);
}

std::uint64_t PowerCut::CountStates() const {
  std::uint64_t names = 0;
  // Stops one past the limit, so a recording with very many name changes does not run through all
  // of its choices.
  EachNameChoice([&](const std::vector<bool>&) { return ++names <= kMostCounted; });
  if (names > kMostCounted) return UINT64_MAX;
  std::uint64_t total = names;
  for (const Data& d : data_) {
    // Each change is lost, kept or one of its torn forms. Three name choices, a two-sector write
    // (4) and a length change (2) give 3 * 4 * 2 = 24 states.
    total = TimesCapped(total, 2 + d.tears.size());
    if (total == UINT64_MAX) return total;
  }
  return total;
}

// Has no limit of its own, so ask CountStates first, as VisitStates does.
std::vector<CutState> PowerCut::AllStates() const {
  std::vector<CutState> states;
  EachNameChoice([&](const std::vector<bool>& kept) {
    // Every data choice, counted in mixed radix: lost, kept, each tear.
    std::vector<std::size_t> digit(data_.size(), 0);
    for (;;) {
      CutState s;
      s.names = kept;
      for (std::size_t i = 0; i < data_.size(); ++i) {
        CutState::DataFate f;
        // Digit 0 is lost, digit 1 leaves the default of kept, and from 2 on the digit selects
        // tears[digit - 2].
        if (digit[i] == 0) f.fate = CutState::Fate::kLost;
        if (digit[i] >= 2) {
          f.fate = CutState::Fate::kTorn;
          f.sectors = data_[i].tears[digit[i] - 2];
        }
        s.data.push_back(f);
      }
      states.push_back(std::move(s));
      // Adds one with carry: a digit that reaches its number of fates returns to 0 and the next
      // one advances. With 4 and 2 fates the order is 00, 10, 20, 30, 01 and so on. A carry past
      // the last digit ends the loop, at once if there is no data.
      std::size_t i = 0;
      while (i < data_.size() && ++digit[i] == 2 + data_[i].tears.size()) digit[i++] = 0;
      if (i == data_.size()) break;
    }
    return true;
  });
  return states;
}

CutState PowerCut::Sample(std::mt19937_64& rng, NameOrder order) const {
  std::uniform_real_distribution<double> unit(0, 1);
  // How much survives: now and then all or nothing, else anything between.
  const double pick = unit(rng);
  // One draw in eight loses everything and one in eight keeps everything, though kept writes may
  // still be torn below; the others use a random share.
  const double keep = pick < 0.125 ? 0 : pick < 0.25 ? 1 : unit(rng);
  CutState s;
  for (const Data& d : data_) {
    CutState::DataFate f;
    f.fate = unit(rng) < keep ? CutState::Fate::kKept : CutState::Fate::kLost;
    if (f.fate == CutState::Fate::kKept && d.sectors >= 2 && unit(rng) < 1.0 / 3) {
      f.fate = CutState::Fate::kTorn;
      f.sectors.resize(d.sectors);
      for (std::size_t j = 0; j < d.sectors; ++j) f.sectors[j] = unit(rng) < 0.5;
      // A torn write has both new and old sectors.
      const std::size_t flip = std::uniform_int_distribution<std::size_t>(0, d.sectors - 1)(rng);
      const bool all_same = std::all_of(f.sectors.begin(), f.sectors.end(),
                                        [&](bool b) { return b == f.sectors[0]; });
      // Turning one sector over is enough to make a mix: 111 with flip 1 becomes 101. Without this
      // the state could equal a plain kept or lost write.
      if (all_same) f.sectors[flip] = !f.sectors[flip];
    }
    s.data.push_back(f);
  }
  s.names.assign(names_.size(), false);
  if (order == NameOrder::kAsMade) {
    // In this order the kept changes are a prefix: with four changes and n = 2 the result is 1, 1,
    // 0, 0. The prefix length is drawn anew, not derived from keep, unless keep is 0 or 1.
    std::size_t n = keep == 0 ? 0 : names_.size();
    if (keep > 0 && keep < 1) n = std::uniform_int_distribution<std::size_t>(0, names_.size())(rng);
    for (std::size_t i = 0; i < n; ++i) s.names[i] = true;
    return s;
  }
  // Flags are enough here, unlike in NameChoicesFrom, because a single pass never takes a loss
  // back.
  std::vector<bool> blocked(key_count_, false);
  for (std::size_t i = 0; i < names_.size(); ++i) {
    const bool free = std::none_of(names_[i].keys.begin(), names_[i].keys.end(),
                                   [&](std::size_t k) { return blocked[k]; });
    s.names[i] = free && unit(rng) < keep;
    // A loss spreads through renames: if the make of A is lost, a rename of A to B is lost too,
    // and that blocks later changes of B.
    if (!s.names[i]) {
      for (std::size_t k : names_[i].keys) blocked[k] = true;
    }
  }
  return s;
}

CutState PowerCut::AllLost() const {
  CutState s;
  s.data.assign(data_.size(), CutState::DataFate{CutState::Fate::kLost, {}});
  s.names.assign(names_.size(), false);
  return s;
}

CutState PowerCut::AllKept() const {
  CutState s;
  // A default DataFate means kept.
  s.data.assign(data_.size(), CutState::DataFate{});
  s.names.assign(names_.size(), true);
  return s;
}

// Replays the ops before the moment in memory, skipping the lost ones, and only then touches the
// target folder. The state must come from this cut, since its entries are found by position.
void PowerCut::LayOut(const CutState& state, const std::string& folder) const {
  using Kind = PowerCutFileSystem::Op::Kind;
  using Node = PowerCutFileSystem::Node;
  const auto& ops = fs_->ops_;
  const auto& nodes = fs_->nodes_;
  // Which decided change each op is.
  std::vector<std::ptrdiff_t> data_at(moment_, -1), name_at(moment_, -1);
  // The -1 left for all other ops is never used as an index, because durable_ is checked before
  // each lookup.
  for (std::size_t i = 0; i < data_.size(); ++i) data_at[data_[i].op] = static_cast<std::ptrdiff_t>(i);
  for (std::size_t i = 0; i < names_.size(); ++i) name_at[names_[i].op] = static_cast<std::ptrdiff_t>(i);

  std::map<Node, std::vector<std::uint8_t>> bytes;
  std::map<Node, std::map<std::string, Node>> entries;
  // Copies a node's starting bytes on first use, so the recording stays unchanged and many states
  // can be laid out from it. References into a std::map survive later insertions, which the replay
  // below depends on.
  auto bytes_of = [&](Node n) -> std::vector<std::uint8_t>& {
    return bytes.try_emplace(n, nodes[n].bytes).first->second;
  };
  auto entries_of = [&](Node n) -> std::map<std::string, Node>& {
    return entries.try_emplace(n, nodes[n].at_start).first->second;
  };
  // Does not grow the target; it must already reach at + len.
  auto put = [](std::vector<std::uint8_t>& to, std::uint64_t at, const std::uint8_t* from,
                std::size_t len) { std::copy(from, from + len, to.begin() + static_cast<std::ptrdiff_t>(at)); };

  for (std::size_t i = 0; i < moment_; ++i) {
    const auto& op = ops[i];
    const bool durable = durable_[i];
    switch (op.kind) {
      case Kind::kWrite: {
        const CutState::DataFate fate =
            durable ? CutState::DataFate{} : state.data[static_cast<std::size_t>(data_at[i])];
        if (fate.fate == CutState::Fate::kLost) break;
        std::vector<std::uint8_t>& b = bytes_of(op.node);
        const std::uint64_t end = op.offset + op.bytes.size();
        // Done before the fate is looked at, so a torn write also extends the file to its full
        // end, with zeros where no new sector lands.
        if (b.size() < end) b.resize(static_cast<std::size_t>(end), 0);
        if (fate.fate == CutState::Fate::kKept) {
          put(b, op.offset, op.bytes.data(), op.bytes.size());
          break;
        }
        const std::uint64_t first = op.offset / kSectorBytes;
        for (std::size_t j = 0; j < fate.sectors.size(); ++j) {
          if (!fate.sectors[j]) continue;
          // Clips each sector to the write, whose ends may lie inside sectors. For 1000 bytes at
          // offset 500 the pieces are 500 to 512, 512 to 1024 and 1024 to 1500.
          const std::uint64_t from = std::max(op.offset, (first + j) * kSectorBytes);
          const std::uint64_t to = std::min(end, (first + j + 1) * kSectorBytes);
          put(b, from, op.bytes.data() + (from - op.offset), static_cast<std::size_t>(to - from));
        }
        break;
      }
      case Kind::kLength:
        if (durable || state.data[static_cast<std::size_t>(data_at[i])].fate != CutState::Fate::kLost) {
          bytes_of(op.node).resize(static_cast<std::size_t>(op.offset), 0);
        }
        break;
      case Kind::kMake:
      case Kind::kUnlink:
      case Kind::kRename: {
        if (!durable && !state.names[static_cast<std::size_t>(name_at[i])]) break;
        auto& in = entries_of(op.folder);
        if (op.kind == Kind::kMake) {
          in[op.name] = op.node;
        } else if (op.kind == Kind::kUnlink) {
          in.erase(op.name);
        } else if (const auto it = in.find(op.name); it != in.end()) {
          // Taken before the erase, which invalidates the iterator. Erasing first and inserting
          // second also works when both names are in the same folder; an old name that is not
          // there makes the rename do nothing.
          const Node moved = it->second;
          in.erase(it);
          entries_of(op.to_folder)[op.to_name] = moved;
        }
        break;
      }
      case Kind::kSync:
      case Kind::kFolderSync:
        break;
    }
  }

  fs::create_directories(folder);
  // Everything still needed is in memory by now, so this also works when the folder is the
  // recorded root.
  for (const auto& e : fs::directory_iterator(folder)) fs::remove_all(e.path());
  // Walks down from the root, so only reachable nodes are written. If the make of D was lost but
  // that of D/f was kept, f sits in the entries of D's node and never appears.
  std::vector<std::pair<Node, fs::path>> todo = {{0, fs::path(folder)}};
  while (!todo.empty()) {
    // A copy, because the pop_back that follows destroys the element.
    const auto [node, at] = todo.back();
    todo.pop_back();
    for (const auto& [name, child] : entries_of(node)) {
      const fs::path path = at / name;
      if (nodes[child].folder) {
        fs::create_directory(path);
        todo.emplace_back(child, path);
        continue;
      }
      const std::vector<std::uint8_t>& b = bytes_of(child);
      std::ofstream(path, std::ios::binary)
          .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
  }
}

std::string PowerCut::Describe(const CutState& state) const {
  using Kind = PowerCutFileSystem::Op::Kind;
  const auto& ops = fs_->ops_;
  std::string out = "cut after change " + std::to_string(moment_) + ":";
  // Names of nodes as they were last made or renamed before the cut.
  std::map<PowerCutFileSystem::Node, std::string> label;
  for (std::size_t i = 0; i < moment_; ++i) {
    if (ops[i].kind == Kind::kMake) label[ops[i].node] = ops[i].name;
  }
  for (std::size_t i = 0; i < data_.size(); ++i) {
    const auto& op = ops[data_[i].op];
    // A file that was there when recording began has no make op to take a name from, so it is
    // shown by its node number.
    const std::string name = label.count(op.node) ? label[op.node] : "file#" + std::to_string(op.node);
    const CutState::DataFate& f = state.data[i];
    out += "\n  ";
    out += op.kind == Kind::kWrite ? "write " + name + " @" + std::to_string(op.offset) + "+" +
                                         std::to_string(op.bytes.size())
                                   : "length " + name + " = " + std::to_string(op.offset);
    if (f.fate == CutState::Fate::kTorn) {
      out += ": torn, new sectors ";
      // One digit per touched sector, 1 for new bytes: 101 means that the middle one of three kept
      // its old content.
      for (bool b : f.sectors) out += b ? '1' : '0';
    } else {
      out += f.fate == CutState::Fate::kKept ? ": kept" : ": lost";
    }
  }
  for (std::size_t i = 0; i < names_.size(); ++i) {
    const auto& op = ops[names_[i].op];
    out += "\n  ";
    if (op.kind == Kind::kMake) out += "make " + op.name;
    if (op.kind == Kind::kUnlink) out += "remove " + op.name;
    if (op.kind == Kind::kRename) out += "rename " + op.name + " -> " + op.to_name;
    out += state.names[i] ? ": kept" : ": lost";
  }
  return out;
}

std::uint64_t PowerCutSeed() {
  const char* set = std::getenv("ARMOTHEK_POWER_CUT_SEED");
  // An empty variable counts as unset. Text that does not start with a number gives seed 0, as
  // strtoull returns 0 for it.
  const std::uint64_t seed =
      set != nullptr && *set != '\0' ? std::strtoull(set, nullptr, 10) : std::random_device{}();
  std::printf("power-cut seed %llu (ARMOTHEK_POWER_CUT_SEED=%llu repeats it)\n",
              static_cast<unsigned long long>(seed), static_cast<unsigned long long>(seed));
  // Flushed at once, so that the seed is already out if the test crashes later.
  std::fflush(stdout);
  return seed;
}

void VisitStates(const PowerCut& cut, std::uint64_t all_up_to, int samples, std::mt19937_64& rng,
                 const std::function<void(const CutState&)>& visit) {
  // CountStates answers UINT64_MAX for too many states, so such a cut goes on to sampling under
  // any smaller limit.
  if (cut.CountStates() <= all_up_to) {
    for (const CutState& s : cut.AllStates()) visit(s);
    return;
  }
  // These two are visited even when samples is below 2.
  visit(cut.AllLost());
  visit(cut.AllKept());
  // Starts at 2 because the two visits above count as samples: with samples = 20 there are 18
  // draws, nine in each name order.
  for (int i = 2; i < samples; ++i) {
    visit(cut.Sample(rng, i % 2 == 0 ? NameOrder::kAsMade : NameOrder::kAcrossNames));
  }
}

}  // namespace platform
