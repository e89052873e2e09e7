// Any bytes as the undo journal found beside an index file. What the
// reading asks to undo must lie inside the file and its old length; the
// recovery must then leave the index exactly as that: the oldest image of
// each page written back, cut to the old length, every other byte as it
// was, and the journal gone. A journal refused is kept aside with the index
// untouched.
//
// Input: the index file's length (two bytes, in bytes), then the journal.

#include <algorithm>
#include <cstdint>
#include <map>
#include <span>
#include <string>

#include "index_engine/undo_journal.h"
#include "platform/file_system.h"
#include "platform/fuzz_input.h"

namespace {

using index_engine::UndoPlan;
using platform::FuzzCheck;

constexpr std::uint64_t kLargestIndex = 65536 * index_engine::kPageSize;

std::string IndexBytes(std::size_t length) {
  std::string bytes(length, '\0');
  for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>((i * 7 + i / 512) & 0xff);
  return bytes;
}

void CheckPlan(const UndoPlan& plan, std::span<const std::uint8_t> journal, std::uint64_t index_length) {
  if (plan.verdict == UndoPlan::Verdict::kDamaged) {
    FuzzCheck(!plan.problem.empty(), "a journal refused without its problem");
    return;
  }
  FuzzCheck((plan.verdict == UndoPlan::Verdict::kUndo) == !plan.images.empty(),
            "an undo without images, or images without an undo");
  FuzzCheck(plan.images.empty() || (plan.old_length <= index_length && plan.old_length <= kLargestIndex),
            "an undo that would lengthen the index");
  for (const UndoPlan::Image& i : plan.images) {
    FuzzCheck(std::uint64_t{i.page} * index_engine::kPageSize + index_engine::kPageSize <= plan.old_length,
              "an image outside the old length");
    FuzzCheck(i.bytes.data() >= journal.data() && i.bytes.data() + i.bytes.size() <= journal.data() + journal.size(),
              "an image outside the journal's bytes");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t index_length = (data[0] | std::size_t{data[1]} << 8) % (48 * index_engine::kPageSize + 1);
  const std::span<const std::uint8_t> journal(data + 2, size - 2);
  const UndoPlan plan = index_engine::ReadUndoJournal(journal, index_length);
  CheckPlan(plan, journal, index_length);

  platform::FuzzFolder& folder = platform::FuzzFolder::Get();
  folder.Clear();
  const std::string before = IndexBytes(index_length);
  const std::string journal_bytes(reinterpret_cast<const char*>(journal.data()), journal.size());
  folder.Lay("FUZZ.NDX", before);
  folder.Lay("FUZZ.JNL", journal_bytes);
  platform::FileSystem& fs = platform::HostFileSystem();
  platform::FileId index = 0;
  FuzzCheck(fs.Open(folder / "FUZZ.NDX", platform::OpenHow::kExisting, true, &index) == 0, "the index does not open");
  const index_engine::UndoRecovery r = index_engine::UndoJournal::Recover(fs, folder / "FUZZ.JNL", index);
  fs.Close(index);
  FuzzCheck(r.error == 0, "a recovery failed on a sound disk");
  FuzzCheck(!folder.Holds("FUZZ.JNL"), "the journal is still there");

  std::string expected = before;
  if (plan.verdict == UndoPlan::Verdict::kUndo) {
    expected.resize(static_cast<std::size_t>(plan.old_length));
    std::map<std::uint32_t, const std::uint8_t*> oldest;
    for (const UndoPlan::Image& i : plan.images) oldest.emplace(i.page, i.bytes.data());
    for (const auto& [page, bytes] : oldest) {
      std::copy_n(bytes, index_engine::kPageSize, expected.begin() + std::ptrdiff_t{page} * index_engine::kPageSize);
    }
  }
  FuzzCheck(r.undone == (plan.verdict == UndoPlan::Verdict::kUndo), "an undo done other than planned");
  FuzzCheck(folder.Bytes("FUZZ.NDX") == expected, "the index is not as the undo leaves it");
  const bool aside = plan.verdict == UndoPlan::Verdict::kDamaged;
  FuzzCheck(aside == !r.aside.empty() && aside == folder.Holds("FUZZ.JNL.DAMAGED") &&
                (!aside || folder.Bytes("FUZZ.JNL.DAMAGED") == journal_bytes),
            "a refused journal not kept aside, or a sound one kept");
  return 0;
}
