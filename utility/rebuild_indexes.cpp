/*
 * Runs the index rebuild on the session's files and turns its outcome into display lines for the
 * caller to show.
 */
#include "utility/rebuild_indexes.h"

#include "catalogue/console/masks.h"

namespace utility {
namespace {

// Padded to 14 characters each so the file names line up. RebuildSummary pairs title, index name
// and key count by position, so all three must keep the same order.
constexpr const char* kIndexTitles[] = {"CLASSIFICATION", "TYPE          ", "MANUFACTURER  "};

}  // namespace

catalogue::RebuildOutcome RebuildIndexes(Session& s, const catalogue::RebuildProgress& progress) {
  return catalogue::RebuildIndexFiles(s.files, progress);
}

std::vector<std::string> RebuildSummary(const catalogue::IndexNames& index_names,
                                        const catalogue::RebuildOutcome& outcome) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < index_names.size(); ++i) {
    lines.push_back(std::string(kIndexTitles[i]) + "  " + catalogue::IndexFileName(index_names[i]) +
                    "  " +
                    console::NumberMask("#########", static_cast<double>(outcome.key_counts[i])) +
                    " keys");
  }
  lines.push_back("Entries indexed:" + console::PlainNumber(outcome.scan.entries_indexed) +
                  "  (records read:" + console::PlainNumber(outcome.scan.records_read) + ")");
  return lines;
}

}  // namespace utility
