// Any bytes as an index file, opened, walked both ways, searched, changed
// and checked through the engine's public calls. Every call must end with
// a status and every walk must end. Where the checker finds the file
// sound, the engine must agree with it: the same entries in the same
// order both ways, every key found where it is, and an insert and a delete
// that leave the file sound with the entries they should.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "index_engine/index_engine.h"
#include "index_engine/index_file.h"
#include "platform/dos_names.h"
#include "platform/file_system.h"
#include "platform/fuzz_input.h"

namespace {

using index_engine::FindMode;
using index_engine::IndexEngine;
using index_engine::IndexHandle;
using index_engine::IndexStatus;
using platform::FuzzCheck;
using Entry = std::pair<std::string, std::uint32_t>;

// The entries in the order of the walk, kFirst then kNext (or kLast then
// kPrevious), up to the status that ended it.
std::vector<Entry> Walk(IndexEngine& engine, IndexHandle h, bool forward, std::size_t most,
                        IndexStatus* end) {
  std::vector<Entry> entries;
  FindMode mode = forward ? FindMode::kFirst : FindMode::kLast;
  for (;;) {
    std::string key;
    double record = 0;
    *end = engine.FindKey(h, &key, &record, mode);
    if (*end != IndexStatus::kDone) return entries;
    entries.emplace_back(key, static_cast<std::uint32_t>(record));
    FuzzCheck(entries.size() <= most, "a walk that does not end");
    mode = forward ? FindMode::kNext : FindMode::kPrevious;
  }
}

std::vector<Entry> Entries(const index_engine::IndexFileReport& report) {
  std::vector<Entry> entries;
  for (const auto& e : report.entries) entries.emplace_back(e.key, e.record);
  return entries;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::FuzzFolder& folder = platform::FuzzFolder::Get();
  folder.Clear();
  folder.Lay("FUZZ.NDX", std::string_view(reinterpret_cast<const char*>(data), size));
  platform::FileSystem& fs = platform::HostFileSystem();
  const index_engine::IndexFileReport before = index_engine::CheckIndexFile(fs, folder / "FUZZ.NDX");
  const bool sound = before.sound();
  // No entry is smaller than a byte, so no walk of a sound or damaged file
  // can give more than this many.
  const std::size_t most = (size / 512 + 2) * 512;

  platform::DosNames names(fs, folder.path());
  IndexEngine engine(names);
  IndexHandle h = 0;
  index_engine::IndexDescription description;
  const IndexStatus opened = engine.OpenIndex(&h, "FUZZ", index_engine::kOpenExisting, &description);
  FuzzCheck(!sound || opened == IndexStatus::kDone, "a sound file that does not open");
  if (opened != IndexStatus::kDone) return 0;

  IndexStatus end = IndexStatus::kDone;
  const std::vector<Entry> forward = Walk(engine, h, true, most, &end);
  const IndexStatus forward_end = end;
  std::vector<Entry> backward = Walk(engine, h, false, most, &end);
  std::reverse(backward.begin(), backward.end());
  if (sound) {
    const std::vector<Entry> checked = Entries(before);
    FuzzCheck(forward_end == IndexStatus::kNoMoreEntries && forward == checked,
              "the engine's walk is not the checker's");
    FuzzCheck(end == IndexStatus::kNoMoreEntries && backward == checked,
              "the walk backwards is not the checker's");
  }

  // Each key found where it is: the first entry with that key. Numeric
  // keys are found by their text, which need not give back the same bytes.
  const bool character_keys = description.key_type == 0;
  for (std::size_t i = 0; i < forward.size() && i < 32; ++i) {
    std::string key = forward[i].first;
    double record = 0;
    const IndexStatus found = engine.FindKey(h, &key, &record, FindMode::kExact);
    if (!sound || !character_keys) continue;
    const auto first = std::find_if(forward.begin(), forward.end(),
                                    [&](const Entry& e) { return e.first == forward[i].first; });
    FuzzCheck(found == IndexStatus::kDone && key == first->first &&
                  static_cast<std::uint32_t>(record) == first->second,
              "a key of the file not found where it is");
  }

  // An entry added with a key the file holds (or a plain one), then taken
  // away again. Its record number is one no entry of that key has: of two
  // equal entries, either may be the one deleted.
  const std::string key = !forward.empty() ? forward.front().first
                          : character_keys  ? std::string(static_cast<std::size_t>(std::max(description.key_length, 0)), 'K')
                                            : std::string("1");
  std::uint32_t record = 1 + static_cast<std::uint32_t>(size % 60000);
  while (std::find(forward.begin(), forward.end(), Entry(key, record)) != forward.end()) ++record;
  const IndexStatus inserted = engine.InsertKey(h, key, record);
  const IndexStatus deleted_status =
      inserted == IndexStatus::kDone ? engine.DeleteKey(h, key, record) : IndexStatus::kDone;
  const IndexStatus closed = engine.CloseIndex(&h);
  if (!sound) return 0;
  FuzzCheck(closed == IndexStatus::kDone, "a sound file that does not close");
  FuzzCheck(inserted == IndexStatus::kDone || inserted == IndexStatus::kDuplicateKey ||
                inserted == IndexStatus::kIndexFull || inserted == IndexStatus::kBadKeyLength ||
                inserted == IndexStatus::kRecordNoTooLarge,
            "an insert refused in a sound file");
  FuzzCheck(deleted_status == IndexStatus::kDone, "the entry just added cannot be deleted");
  const index_engine::IndexFileReport after = index_engine::CheckIndexFile(fs, folder / "FUZZ.NDX");
  FuzzCheck(after.sound(), "an insert and a delete leave a sound file unsound");
  FuzzCheck(Entries(after) == Entries(before) || !character_keys,
            "an insert and a delete change the other entries");
  return 0;
}
