/*
 * Puts a screen's fixed parts on the console and turns key presses into answers. BeginScreen
 * clears the page first; the other functions then write on it and leave normal colours behind, so
 * their order matters only where texts overlap. Both questions and both waits place the cursor
 * from the prompt's end, and Esc or F10 comes back as an empty optional.
 */
#include "utility/screen_parts.h"

#include <string>

#include "catalogue/console/characters.h"

namespace utility {

void BeginScreen(Utility& u, std::string_view title) {
  console::Screen& s = u.screen;
  s.SetPages(1, 1);
  s.UseNormalStyle();
  s.ClearPage();
  // The guard keeps the unsigned subtraction from wrapping on titles over 59 characters. A
  // 15-character title gets (59 - 15) / 2 = 22 shades on either side.
  const std::size_t sides = title.size() >= 57 ? 1 : (59 - title.size()) / 2;
  const std::string bar(sides, static_cast<char>(console::kShadeBar));
  s.WriteText(bar + std::string(title) + bar);
}

void DrawKeyLine(Utility& u, std::initializer_list<KeyHint> hints) {
  console::Screen& s = u.screen;
  // Row 25 swaps the two colours in force, hence the return to normal style afterwards.
  s.SetColors(s.BackColor(), s.ForeColor(), 0);
  for (const KeyHint& h : hints) {
    s.MoveCursor(25, h.column);
    s.WriteText(h.text);
  }
  s.UseNormalStyle();
}

void WriteAt(Utility& u, int row, int column, std::string_view text) {
  // The console takes 7 as the bell and 10 and 13 as line ends; texts from
  // the files (keys, names, key expressions) may hold them, and they would
  // ring or move the rest of the text to other rows.
  std::string shown(text);
  for (char& c : shown) {
    if (c == console::kBellChar || c == '\n' || c == '\r') c = ' ';
  }
  u.screen.UseNormalStyle();
  console::WriteAt(u.screen, row, column, shown);
}

console::Key WaitKey(Utility& u) {
  const console::Key key = u.keys.WaitAnyKey();
  if (key == console::KeyEsc) u.keys.DiscardKey();
  return key;
}

void WaitForMenu(Utility& u, int row) {
  WriteAt(u, row, 1, "Push any key for menu... ");
  u.screen.MoveCursor(row, 26, true);
  WaitKey(u);
}

std::optional<char> AskKey(Utility& u, int row, std::string_view prompt, std::string_view answers) {
  WriteAt(u, row, 1, prompt);
  // Read right after the prompt, so the echoed answer lands behind it whatever the prompt's
  // length.
  const int column = u.screen.CursorCol();
  for (;;) {
    u.screen.MoveCursor(row, column, true);
    const console::Key key = WaitKey(u);
    if (key == console::KeyEsc) return std::nullopt;
    if (!key.IsChar()) continue;
    char c = static_cast<char>(key.code);
    // Folding comes before the lookup, so letters in answers must be capitals.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (answers.find(c) != std::string_view::npos) {
      WriteAt(u, row, column, std::string(1, c));
      return c;
    }
  }
}

std::optional<std::string> AskDrive(Utility& u, int row, std::string_view prompt) {
  for (;;) {
    // Wipes what a rejected answer left on the row.
    WriteAt(u, row, 1, std::string(79, ' '));
    WriteAt(u, row, 1, prompt);
    u.screen.MoveCursor(row, u.screen.CursorCol(), true);
    std::string typed = u.keys.ReadLine(2);
    if (typed == "\x1b") return std::nullopt;
    for (char& c : typed) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    // "c:" has become "C:" and passes; "C" alone is asked again.
    if (typed.empty() || (typed.size() == 2 && typed[1] == ':' && typed[0] >= 'A' && typed[0] <= 'Z')) {
      return typed;
    }
  }
}

}  // namespace utility
