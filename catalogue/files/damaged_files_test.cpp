// Whatever bytes the settings and control files hold, reading them gives
// usable values: never a crash, a hang or a number that fails later.

#include <gtest/gtest.h>

#include <random>

#include "catalogue/files/control_file.h"
#include "catalogue/files/entry_records.h"
#include "catalogue/files/file_test_support.h"
#include "catalogue/files/settings_file.h"

namespace catalogue {
namespace {

// What start-up needs of the values, whatever was stored.
void ExpectUsable(const Settings& s, const ControlData& c) {
  EXPECT_GE(s.colors.fore, 1);
  EXPECT_LE(s.colors.fore, 30);
  EXPECT_GE(s.colors.back, 0);
  EXPECT_LE(s.colors.back, 30);
  EXPECT_NE(s.colors.fore, s.colors.back);
  ASSERT_FALSE(s.data_file_name.empty());
  EXPECT_LE(s.data_file_name.size(), 14u);
  EXPECT_GE(static_cast<unsigned char>(s.data_file_name[0]), 48);
  FileNames names = DeriveFileNames(s.data_file_name);
  EXPECT_FALSE(names.control.empty());
  EXPECT_NE(names.control, names.data);

  EXPECT_FALSE(LevelName(c.level_code).empty());
  // The next entry number and the chain tail are record numbers.
  EXPECT_NO_THROW(RecordNumberOf(static_cast<float>(c.entry_count) + 1.0f));
  EXPECT_NO_THROW(RecordNumberOf(c.chain_tail));
  EXPECT_EQ(c.labels[0].size(), 4u);
  for (std::size_t k = 0; k < kLabelWidths.size(); ++k) {
    EXPECT_EQ(c.labels[k + 1].size(), static_cast<std::size_t>(kLabelWidths[k]));
  }
  EXPECT_EQ(c.labels[10].size(), 8u);
}

void ReadBoth(const ByteVector& settings, const ByteVector& control) {
  TestCatalogue cat;
  cat.Store("GUNCAT.KSV", settings);
  Settings s = ReadSettings(cat.files);
  // The control file is read under the default name: a stored name that the
  // host refuses is the error handler's to report when the file is opened.
  cat.Store("GUNS.MDR", control);
  ControlData c = ReadControl(cat.files);
  ExpectUsable(s, c);
}

TEST(DamagedFiles, TableOfDamagedFilesGivesDefaultsOrCorrections) {
  const struct {
    const char* what;
    ByteVector bytes;
  } cases[] = {
      {"empty", {}},
      {"one byte", {0xFF}},
      {"all 0xFF", ByteVector(300, 0xFF)},
      {"all zero", ByteVector(300, 0)},
      {"all spaces", ByteVector(300, ' ')},
      {"all 0x80", ByteVector(300, 0x80)},
      {"most negative integers", [] {
         ByteVector b(300, 0);
         for (std::size_t i = 1; i < b.size(); i += 2) b[i] = 0x80;
         return b;
       }()},
      {"largest MBF everywhere", [] {
         ByteVector b(300, 0xFF);
         for (std::size_t i = 0; i < b.size(); i += 2) b[i] = 0x7F;
         return b;
       }()},
      {"text where numbers go", ByteVector(300, 'A')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ReadBoth(c.bytes, c.bytes);
  }
}

TEST(DamagedFiles, RandomFilesAreReadWithoutFailure) {
  std::mt19937 rng(2024);
  // Bytes that sit on the edges of the rules are more likely than others.
  const std::uint8_t kEdges[] = {0, 1, 2, 6, 7, 9, 30, 31, 32, 46, 47, 48, 0x7F, 0x80, 0x81, 0xFF};
  auto random_file = [&] {
    ByteVector b(rng() % 260);
    for (auto& x : b) {
      x = rng() % 2 ? kEdges[rng() % std::size(kEdges)] : static_cast<std::uint8_t>(rng());
    }
    return b;
  };
  for (int i = 0; i < 3000; ++i) {
    ByteVector settings = random_file();
    ByteVector control = random_file();
    ReadBoth(settings, control);
    if (testing::Test::HasFailure()) {
      ADD_FAILURE() << "after random file pair " << i;
      return;
    }
  }
}

}  // namespace
}  // namespace catalogue
