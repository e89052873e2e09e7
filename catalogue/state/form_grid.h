#pragma once
// FormGrid: the characters typed into the entry form, one cell per grid
// row (0-29) and screen column (1-80). The three form pages use disjoint
// grid rows, so a whole entry is held at once:
//
//   page  screen rows of its fields  grid row of a field
//   1     4, 6, ..., 14              the screen row (4-14)
//   2     8, 10, ..., 24             the screen row - 7 (1-17)
//   3     10, 12, ..., 20            the screen row + 9 (19-29)
//
// A cell is either empty or holds exactly one CP437 byte (0-255). An empty
// cell is not a space: it adds nothing to the field's text.

#include <array>
#include <cassert>
#include <cstdint>
#include <optional>

namespace catalogue {

class FormGrid {
 public:
  static constexpr int kGridRows = 30;
  static constexpr int kColumns = 80;

  // Every cell starts empty.
  FormGrid() { cells_.fill(kEmpty); }

  // The byte in the cell, or nothing when it is empty.
  std::optional<std::uint8_t> At(int grid_row, int col) const {
    std::int16_t v = cells_[Index(grid_row, col)];
    if (v == kEmpty) return std::nullopt;
    return static_cast<std::uint8_t>(v);
  }
  bool IsEmpty(int grid_row, int col) const { return !At(grid_row, col).has_value(); }

  void Put(int grid_row, int col, std::uint8_t ch) { cells_[Index(grid_row, col)] = ch; }
  void Empty(int grid_row, int col) { cells_[Index(grid_row, col)] = kEmpty; }

 private:
  static constexpr std::int16_t kEmpty = -1;
  static std::size_t Index(int grid_row, int col) {
    assert(grid_row >= 0 && grid_row < kGridRows && col >= 1 && col <= kColumns);
    return static_cast<std::size_t>(grid_row * kColumns + (col - 1));
  }

  std::array<std::int16_t, kGridRows * kColumns> cells_;
};

}  // namespace catalogue
