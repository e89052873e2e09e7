#include "utility/csv_formulas.h"

namespace utility {
namespace {

// Whether the text, after any apostrophes, begins with a character that
// makes a spreadsheet read a formula.
bool StartsLikeAFormula(std::string_view text) {
  const std::size_t first = text.find_first_not_of('\'');
  return first != std::string_view::npos && std::string_view("=+-@\t\r").find(text[first]) !=
                                                std::string_view::npos;
}

}  // namespace

std::string GuardedCell(std::string_view text, bool* guarded) {
  const bool guard = StartsLikeAFormula(text);
  if (guarded != nullptr) *guarded = guard;
  return guard ? "'" + std::string(text) : std::string(text);
}

std::string UnguardedCell(std::string_view cell, bool* unguarded) {
  const bool unguard = cell.starts_with('\'') && StartsLikeAFormula(cell);
  if (unguarded != nullptr) *unguarded = unguard;
  return std::string(unguard ? cell.substr(1) : cell);
}

}  // namespace utility
