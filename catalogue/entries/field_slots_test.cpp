#include "catalogue/entries/field_slots.h"

#include <gtest/gtest.h>

#include <set>

namespace catalogue {
namespace {

// The table is the contract between the form, the editor and the records:
// every field as wide as its record field, grid rows by the page rule and
// disjoint, rows two apart, labels ending just before the open mark.
TEST(FieldSlots, TableIsConsistentWithRecordsAndGrid) {
  const int offset[] = {0, 0, -7, 9};
  std::set<int> grid_rows;
  int fields = 0;
  for (int page = 1; page <= kFormPages; ++page) {
    int previous_row = 0;
    for (const FieldSlot& s : PageSlots(page)) {
      SCOPED_TRACE(testing::Message() << "page " << page << " row " << s.row);
      ++fields;
      EXPECT_EQ(s.page, page);
      EXPECT_EQ(s.Width(), FieldWidth(s.field));
      EXPECT_EQ(s.grid_row, s.row + offset[page]);
      EXPECT_TRUE(grid_rows.insert(s.grid_row).second);
      if (previous_row != 0) {
        EXPECT_EQ(s.row, previous_row + 2);
      }
      previous_row = s.row;
      EXPECT_EQ(static_cast<int>(LabelText(s, DefaultFieldLabels()).size()), s.OpenColumn() - 1);
      EXPECT_LE(s.CloseColumn(), 80);
      EXPECT_EQ(&SlotOf(s.field), &s);
      EXPECT_EQ(FindSlot(page, s.row), &s);
    }
  }
  EXPECT_EQ(fields, kEntryFieldCount);
  EXPECT_EQ(FindSlot(1, 5), nullptr);
  EXPECT_EQ(FindSlot(2, 4), nullptr);  // a context row is no field of page 2
}

TEST(FieldSlots, UserLabelsGoThroughTheirMasks) {
  FieldLabels labels = DefaultFieldLabels();
  labels[1] = "ABCDEFGHIJKLMNOPQRST";  // 20 characters into a 13-wide label
  labels[0] = "NO";
  EXPECT_EQ(LabelText(SlotOf(EntryField::CaliberGauge), labels), "ABCDEFGHIJKLM ");
  EXPECT_EQ(LabelText(SlotOf(EntryField::Note), labels), "NO   ");
  EXPECT_EQ(LabelText(SlotOf(EntryField::Misc), DefaultFieldLabels()), "  MISC.  ");
  EXPECT_EQ(LabelText(SlotOf(EntryField::Type), labels), "TYPE ");
}

TEST(FieldSlots, FieldTextSkipsEmptyCellsAndKeepsEveryByte) {
  const FieldSlot& slot = SlotOf(EntryField::Classification);  // columns 17..36
  FormGrid grid;
  EXPECT_EQ(FieldText(grid, slot), "");
  grid.Put(4, 17, 'A');
  grid.Put(4, 20, 'B');
  EXPECT_EQ(FieldText(grid, slot), "AB");
  grid.Put(4, 18, ' ');
  grid.Put(4, 19, 177);
  grid.Put(4, 36, 0);
  grid.Put(4, 16, 'X');  // the open mark's column is no part of the field
  grid.Put(4, 37, 'Y');
  EXPECT_EQ(FieldText(grid, slot), std::string("A \xb1" "B\0", 5));
}

TEST(FieldSlots, FieldRowsAndStarts) {
  EXPECT_EQ(FirstFieldRow(1), 4);
  EXPECT_EQ(LastFieldRow(1), 14);
  EXPECT_EQ(FirstFieldRow(2), 8);
  EXPECT_EQ(LastFieldRow(2), 24);
  EXPECT_EQ(FirstFieldRow(3), 10);
  EXPECT_EQ(LastFieldRow(3), 20);
  EXPECT_EQ(FieldStart(1, 4), 17);
  EXPECT_EQ(FieldStart(2, 8), 16);
  EXPECT_EQ(FieldStart(3, 10), 14);
  EXPECT_EQ(ContextSlots(1).size(), 0u);
  EXPECT_EQ(ContextSlots(2).size(), 2u);
  EXPECT_EQ(ContextSlots(3).back().field, EntryField::Manufacturer);
}

}  // namespace
}  // namespace catalogue
