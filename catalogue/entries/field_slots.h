#pragma once
// The input fields of the three form pages: where each stands, its label
// and the record field it holds. Page 1 holds the EntryRecord fields at
// every level, page 2 the DetailRecord fields (level code above 2), page 3
// the AcquisitionRecord fields (level code above 4).
//
// A field of width w on screen row r occupies w + 2 cells: the label ends
// at column first - 2 (a fixed label with its trailing space, or a user
// label through its TextMask and one space), FieldOpenMark at first - 1,
// the field at first..last, FieldCloseMark at last + 1. Every field is as
// wide as its record field, so a field's text always fits its record.

#include <span>
#include <string>
#include <string_view>

#include "catalogue/files/control_file.h"
#include "catalogue/files/entry_records.h"
#include "catalogue/state/form_grid.h"

namespace catalogue {

struct FieldSlot {
  int page;
  int row;       // screen row
  int grid_row;  // row of the FormGrid
  int first;     // first field column
  int last;      // last field column
  EntryField field;
  std::string_view fixed_label;  // written as it is; empty for a user label
  int user_label;                // 1-11 for a label of FieldLabels, else 0

  int Width() const { return last - first + 1; }
  int OpenColumn() const { return first - 1; }
  int CloseColumn() const { return last + 1; }
};

inline constexpr int kFormPages = 3;

// The fields of page 1-3, in the order of their rows.
std::span<const FieldSlot> PageSlots(int page);
// The field on a screen row of a page, or nullptr when the row has none.
const FieldSlot* FindSlot(int page, int row);
// The field that holds a record field.
const FieldSlot& SlotOf(EntryField field);

// The first column of the field on a screen row of a page.
// REQUIRES: the row holds a field of that page.
int FieldStart(int page, int row);
int FirstFieldRow(int page);
int LastFieldRow(int page);

// The page-1 fields that pages 2 and 3 repeat above their own (2: the
// classification and type; 3: also the manufacturer); none for page 1.
std::span<const FieldSlot> ContextSlots(int page);

// The label as written before the field's open mark.
std::string LabelText(const FieldSlot& slot, const FieldLabels& labels);

// The field's cells joined from the first column to the last; an empty
// cell adds nothing, so a field with all cells empty has the empty text.
std::string FieldText(const FormGrid& grid, const FieldSlot& slot);

}  // namespace catalogue
