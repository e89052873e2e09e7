#pragma once
// A fresh folder, a file layer that can be made to fail, and an engine over
// them, for the engine's tests.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "index_engine/index_engine.h"
#include "index_engine/index_file.h"
#include "index_engine/page_format.h"
#include "platform/dos_names.h"
#include "platform/faulty_file_system.h"
#include "platform/test_folder.h"

namespace index_engine {

// A character key of `length` bytes: the text padded with spaces.
inline std::string Padded(const std::string& text, int length = 10) {
  std::string k = text;
  k.resize(static_cast<std::size_t>(length), ' ');
  return k;
}

// The key "K00042" of number 42, padded to 10 characters.
inline std::string Numbered(int i) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "K%05d", i);
  return Padded(buf);
}

class EngineTest : public ::testing::Test {
 protected:
  explicit EngineTest(EngineOptions options = {}) : engine_(names_, options) {}

  // Creates NAME.NDX (or the name given) and leaves it open.
  IndexHandle Create(const std::string& name, IndexDescription d = {},
                     int mode = kCreateNew) {
    IndexHandle h = 0;
    EXPECT_EQ(engine_.OpenIndex(&h, name, mode, &d), IndexStatus::kDone);
    return h;
  }
  IndexHandle Open(const std::string& name, int mode = kOpenExisting) {
    IndexHandle h = 0;
    IndexDescription d;
    EXPECT_EQ(engine_.OpenIndex(&h, name, mode, &d), IndexStatus::kDone);
    return h;
  }
  void Close(IndexHandle* h) { EXPECT_EQ(engine_.CloseIndex(h), IndexStatus::kDone); }

  std::string Path(const std::string& host_name) const { return folder_ / host_name; }
  std::string Bytes(const std::string& host_name) const {
    std::ifstream in(Path(host_name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void WriteBytes(const std::string& host_name, const std::string& bytes) const {
    std::ofstream(Path(host_name), std::ios::binary | std::ios::trunc) << bytes;
  }
  IndexFileReport Check(const std::string& host_name) {
    return CheckIndexFile(platform::HostFileSystem(), Path(host_name));
  }
  // FindKey with the arguments in reading order.
  IndexStatus Find(IndexHandle h, FindMode mode, std::string* key, double* record) {
    return engine_.FindKey(h, key, record, mode);
  }

  platform::TestFolder folder_;
  platform::FaultyFileSystem faulty_{platform::HostFileSystem()};
  platform::DosNames names_{faulty_, folder_.path()};
  IndexEngine engine_;
};

}  // namespace index_engine
