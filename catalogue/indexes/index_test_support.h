#pragma once
// The test catalogue with index files made by a second engine (as UTILITY
// would make them) and read back with the file checker, which walks the
// whole tree without the program's engine.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "catalogue/files/file_names.h"
#include "catalogue/files/index_names.h"
#include "catalogue/indexes/index_files.h"
#include "catalogue/state/catalogue.h"
#include "catalogue/testing/catalogue_fixture.h"
#include "index_engine/index_file.h"

namespace catalogue {

using IndexEntries = std::vector<std::pair<std::string, std::uint32_t>>;

// Makes the three index files of `data_file_name` in the folder of `names`
// as UTILITY does, empty, with the key expressions that name it (or
// `expression` for all three).
inline void MakeIndexFiles(platform::DosNames& names, const std::string& data_file_name,
                           const std::string& expression = "") {
  index_engine::IndexEngine maker(names);
  const IndexNames files = *DeriveIndexNames(data_file_name);
  for (int i = 0; i < kIndexCount; ++i) {
    index_engine::IndexDescription d;
    d.key_expression =
        expression.empty() ? KeyExpression(data_file_name, kIndexKinds[i].kind) : expression;
    index_engine::IndexHandle h = 0;
    ASSERT_EQ(maker.OpenIndex(&h, files[i], index_engine::kCreateNew, &d),
              index_engine::IndexStatus::kDone);
    ASSERT_EQ(maker.CloseIndex(&h), index_engine::IndexStatus::kDone);
  }
}

// The entries of an index file in key order, after the file checker (the
// one behind `ndxtool check`) found the whole file sound.
inline IndexEntries CheckedIndexEntries(const std::string& host_path) {
  index_engine::IndexFileReport r = index_engine::CheckIndexFile(platform::HostFileSystem(), host_path);
  EXPECT_TRUE(r.sound()) << host_path << ": " << (r.problems.empty() ? "unreadable" : r.problems[0]);
  IndexEntries out;
  for (const index_engine::CheckedEntry& e : r.entries) out.emplace_back(e.key, e.record);
  return out;
}

struct IndexedCatalogue : CatalogueFixture {
  IndexedCatalogue() : CatalogueFixture(FixtureOptions().IdlePollLimit(50)) {}

  void MakeIndexes(const std::string& data_file_name, const std::string& expression = "") {
    MakeIndexFiles(names, data_file_name, expression);
  }

  // Points the catalogue at `data_file_name` with the indexes in use and
  // opens them, as the start-up pass does.
  void OpenFor(const std::string& data_file_name) {
    cat.files.names = DeriveFileNames(data_file_name);
    cat.state.index_use = true;
    ASSERT_EQ(ReopenIndexes(cat), std::nullopt);
  }

  IndexEntries Entries(const std::string& host_name) { return CheckedIndexEntries(dir / host_name); }
};

}  // namespace catalogue
