#include "catalogue/entries/entry_keys.h"

#include <array>
#include <cassert>

#include "catalogue/state/form_mode.h"

namespace catalogue {
namespace {

using A = KeyAction;
using C = SearchCommand;
using R = FunctionKeyRule;

// Columns of the table: the modes that share their keys.
enum Column { kNew, kEdit, kCriteria, kMatch, kOtherResult, kColumns };

Column ColumnOf(int mode) {
  switch (mode) {
    case NewEntry: return kNew;
    case EditEntry: return kEdit;
    case SearchMatch: return kMatch;
    default: return IsSearchResultMode(mode) ? kOtherResult : kCriteria;
  }
}

constexpr R T{A::kTyped};
constexpr R I{A::kIgnored};
constexpr R S{A::kSave};
constexpr R Cmd(C c) { return R{A::kSearch, c}; }

using Row = std::array<R, kColumns>;

// F1 to F9 on page 1. F3 in EditEntry and in SearchMatch is ignored, so
// that no character lands where the user does not see it.
constexpr std::array<Row, 9> kPage1 = {{
    /* F1 */ {Cmd(C::kResetSearchScreen), R{A::kPreviousEntry}, Cmd(C::kShowSearchKeyHelp),
              Cmd(C::kSearchAgain), Cmd(C::kSearchAgain)},
    /* F2 */ {T, R{A::kNextEntry}, Cmd(C::kToggleOutputMode), Cmd(C::kSearchAgainBackward), T},
    /* F3 */ {R{A::kCopyLastEntry}, I, Cmd(C::kRangeListing), I, T},
    /* F4 */ {T, R{A::kToggleDeleted}, Cmd(C::kAlphabeticalListing), T, T},
    /* F5 */ {S, S, T, S, S},
    /* F6 */ {I, I, Cmd(C::kStartSearch), I, I},
    /* F7 */ {T, T, Cmd(C::kFindDeletedEntries), T, T},
    /* F8 */ {T, T, Cmd(C::kStartSearchIndexesOff), T, T},
    /* F9 */ {T, R{A::kAskEntryNumber}, Cmd(C::kResetSearchScreen), Cmd(C::kResetSearchScreen),
              Cmd(C::kResetSearchScreen)},
}};

// F1 to F9 on pages 2 and 3.
constexpr std::array<Row, 9> kPages2And3 = {{
    /* F1 */ {T, I, T, Cmd(C::kSearchAgain), Cmd(C::kSearchAgain)},
    /* F2 */ {T, I, T, T, T},
    /* F3 */ {T, I, T, T, T},
    /* F4 */ {T, I, T, T, T},
    /* F5 */ {S, S, T, S, S},
    /* F6 */ {T, I, Cmd(C::kStartSearch), T, T},
    /* F7 */ {T, I, Cmd(C::kFindDeletedEntries), T, T},
    /* F8 */ {T, I, Cmd(C::kStartSearchIndexesOff), T, T},
    /* F9 */ {T, I, T, Cmd(C::kEndOfListing), Cmd(C::kEndOfListing)},
}};

}  // namespace

FunctionKeyRule FunctionKeyRuleFor(int form_mode, int page, std::uint8_t code) {
  assert(code >= 169 && code <= 177);
  const auto& table = page == 1 ? kPage1 : kPages2And3;
  return table[static_cast<std::size_t>(code - 169)][static_cast<std::size_t>(ColumnOf(form_mode))];
}

}  // namespace catalogue
