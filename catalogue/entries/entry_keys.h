#pragma once
// What a function key (F1-F9, the characters 169-177) does on the entry
// screen, by FormMode and page, as one table. "Typed" keys go to the field
// editor like any other character, so their code is stored in the field.

#include <cstdint>

#include "catalogue/entries/entry_screen.h"

namespace catalogue {

enum class KeyAction : std::uint8_t {
  kTyped,
  kIgnored,
  kSave,
  kCopyLastEntry,
  kPreviousEntry,
  kNextEntry,
  kToggleDeleted,
  kAskEntryNumber,
  kSearch,  // a command of the search screens: see SearchCommand
};

struct FunctionKeyRule {
  KeyAction action;
  SearchCommand command = SearchCommand::kNone;  // for kSearch
};

// REQUIRES: 169 <= code <= 177; page 1-3.
FunctionKeyRule FunctionKeyRuleFor(int form_mode, int page, std::uint8_t code);

}  // namespace catalogue
