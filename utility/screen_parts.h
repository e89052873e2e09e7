#pragma once
// Pieces every UTILITY screen is drawn with, in the look of the catalogue's
// main menu.

#include <optional>
#include <string>
#include <string_view>

#include "utility/utility.h"

namespace utility {

// Clears page 1 in the normal colours and writes the title bar on row 1:
// ▓ on both sides of the title, 59 characters in all, as the catalogue's
// menu bar.
void BeginScreen(Utility& u, std::string_view title);

// Row 25 in reverse colours: the texts at their columns.
struct KeyHint {
  int column;
  std::string_view text;
};
void DrawKeyLine(Utility& u, std::initializer_list<KeyHint> hints);

// Writes text at row, column in the normal colours; bytes 7, 10 and 13
// show as spaces, so that the text stays on its row and rings no bell.
void WriteAt(Utility& u, int row, int column, std::string_view text);

// Waits for a key. Esc (which is also the first half of F10) drops the
// Enter that F10 leaves pending, so that it does not answer the next screen.
console::Key WaitKey(Utility& u);

// Asks at row, column 1 until one of the answer keys is pressed (letters in
// either case); gives it in upper case, or nothing after Esc (or F10).
std::optional<char> AskKey(Utility& u, int row, std::string_view prompt, std::string_view answers);

// Asks at row, column 1 for a drive ("A:", given in upper case) or Enter for
// the current folder (""), until one of them is typed; nothing after Esc.
std::optional<std::string> AskDrive(Utility& u, int row, std::string_view prompt);

// "Push any key for menu... " at row, column 1, then waits for a key.
void WaitForMenu(Utility& u, int row);

}  // namespace utility
