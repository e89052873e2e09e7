#include "catalogue/files/file_names.h"

#include <gtest/gtest.h>

namespace catalogue {
namespace {

struct Case {
  const char* data_name;
  FileNames expected;
};

const FileNames kGuns{"GUNS.DAT", "GUNS.DA2", "GUNS.DA3", "GUNS.MDR", "GUNS"};

const Case kCases[] = {
    {"GUNS.DAT", kGuns},
    {"B:ARMS.DAT", {"B:ARMS.DAT", "B:ARMS.DA2", "B:ARMS.DA3", "B:ARMS.MDR", "B:ARMS"}},
    {"A:CAT.DAT", {"A:CAT.DAT", "A:CAT.DA2", "A:CAT.DA3", "A:CAT.MDR", "A:CAT"}},
    // The dot as the 14th character is still found.
    {"ABCDEFGHIJKLM.D", {"ABCDEFGHIJKLM.D", "ABCDEFGHIJKLM.DA2", "ABCDEFGHIJKLM.DA3",
                         "ABCDEFGHIJKLM.MDR", "ABCDEFGHIJKLM"}},
    // A short extension is completed; one longer than three keeps its tail.
    {"GUNS.", {"GUNS.", "GUNS.DA2", "GUNS.DA3", "GUNS.MDR", "GUNS"}},
    {"GUNS.DATX", {"GUNS.DATX", "GUNS.DA2X", "GUNS.DA3X", "GUNS.MDRX", "GUNS"}},
    // Code 128 passes; codes above 128 after the dot are never scanned.
    {"\x80X.DAT", {"\x80X.DAT", "\x80X.DA2", "\x80X.DA3", "\x80X.MDR", "\x80X"}},
    {"AB.\xE9", {"AB.\xE9", "AB.DA2", "AB.DA3", "AB.MDR", "AB"}},
    // Rejected names: every name falls back to the default catalogue.
    {"\x81RMS.DAT", kGuns},
    {"AR\xFF.DAT", kGuns},
    {"GUNS", kGuns},
    {"ABCDEFGHIJKLMN.DAT", kGuns},  // dot past the 14th character
    {"", kGuns},
};

TEST(DeriveFileNames, CompanionsAndCatalogueName) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.data_name);
    FileNames got = DeriveFileNames(c.data_name);
    EXPECT_EQ(got.data, c.expected.data);
    EXPECT_EQ(got.detail, c.expected.detail);
    EXPECT_EQ(got.acquisition, c.expected.acquisition);
    EXPECT_EQ(got.control, c.expected.control);
    EXPECT_EQ(got.catalogue, c.expected.catalogue);
  }
}

}  // namespace
}  // namespace catalogue
