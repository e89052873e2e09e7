// Menu item 3: the eleven field labels, each with its default and width.
// Up and Down choose a label, Enter types a new text for it, F3 puts every
// label back to its default, F5 stores the labels and F10 (or Esc) leaves
// without storing.

#include <string>

#include "catalogue/console/masks.h"
#include "utility/label_records.h"
#include "utility/load_catalogue.h"
#include "utility/screen_parts.h"
#include "utility/screens.h"

namespace utility {
namespace {

constexpr int kFirstRow = 5;
constexpr int kFieldColumn = 40;
constexpr int kPromptRow = 18;

int LabelRow(int label) { return kFirstRow + label - 1; }

// Labels 1 to 9 get a leading space, so each item takes five characters.
std::string NumberItem(int label) {
  return std::string(label < 10 ? " <" : "<") + std::to_string(label) + "> ";
}

void DrawLabel(Utility& u, const catalogue::FieldLabels& labels, int label, bool highlighted) {
  static const catalogue::FieldLabels defaults = catalogue::DefaultFieldLabels();
  console::Screen& s = u.screen;
  const auto k = static_cast<std::size_t>(label - 1);
  if (highlighted) {
    // Swaps the two colours in force, for the number item only; the normal style returns before
    // the rest of the row is written.
    s.SetColors(s.BackColor(), s.ForeColor());
  } else {
    s.UseNormalStyle();
  }
  s.MoveCursor(LabelRow(label), 2);
  s.WriteText(NumberItem(label));
  s.UseNormalStyle();
  s.WriteText(console::TextMask("  \\             \\", defaults[k]) + "     " +
              console::NumberMask("##", LabelWidth(label)) + "    ");
  s.MoveCursor(LabelRow(label), kFieldColumn);
  s.DrawField(LabelWidth(label), labels[k]);
}

void DrawScreen(Utility& u, const catalogue::FieldLabels& labels, int highlight) {
  BeginScreen(u, " FIELD LABELS ");
  WriteAt(u, 3, 2, "LABEL");
  WriteAt(u, 3, 9, "DEFAULT");
  WriteAt(u, 3, 26, "WIDTH");
  WriteAt(u, 3, kFieldColumn, "STORED LABEL");
  for (int label = 1; label <= kLabelCount; ++label) {
    DrawLabel(u, labels, label, label == highlight);
  }
  WriteAt(u, kPromptRow, 2, "Enter changes the highlighted label.");
  DrawKeyLine(u, {{1, " F3 - DEFAULTS "}, {30, " F5 - SAVE "}, {58, " F10 - NO CHANGES "}});
}

// Types a new text into the label's field; Esc keeps the old one.
void EditLabel(Utility& u, catalogue::FieldLabels* labels, int label) {
  const auto k = static_cast<std::size_t>(label - 1);
  u.screen.MoveCursor(LabelRow(label), kFieldColumn);
  u.screen.DrawField(LabelWidth(label));
  u.screen.MoveCursor(LabelRow(label), kFieldColumn + 1, true);
  const std::string typed = u.keys.ReadLine(static_cast<std::size_t>(LabelWidth(label)));
  // Esc arrives as a text of that one character. An empty line is not Esc: StoredLabel turns it
  // into spaces, so it blanks the label.
  if (typed != "\x1b") (*labels)[k] = StoredLabel(label, typed);
  u.screen.MoveCursor(LabelRow(label), kFieldColumn);
  // Drawn again in either case, as the field was drawn without its text for typing and the new
  // label may be cut or padded.
  u.screen.DrawField(LabelWidth(label), (*labels)[k]);
}

}  // namespace

void FieldLabelsScreen(Utility& u) {
  // Edits go to this copy, so leaving with Esc needs no undoing.
  catalogue::FieldLabels labels = u.loaded.labels;
  int highlight = 1;
  DrawScreen(u, labels, highlight);
  for (;;) {
    u.screen.MoveCursor(LabelRow(highlight), 3, true);
    const console::Key key = WaitKey(u);
    if (key == console::KeyDown || key == console::KeyUp) {
      // Redraws the old row plain before the highlight moves on, or two rows would look chosen.
      DrawLabel(u, labels, highlight, false);
      // Counts from 0 and adds kLabelCount to keep the remainder from going negative: Up from 1
      // gives (0 - 1 + 11) % 11 + 1 = 11, Down from 11 gives (10 + 1 + 11) % 11 + 1 = 1.
      highlight = (highlight - 1 + (key == console::KeyDown ? 1 : -1) + kLabelCount) % kLabelCount + 1;
      DrawLabel(u, labels, highlight, true);
    } else if (key == console::KeyEnter) {
      EditLabel(u, &labels, highlight);
    } else if (key == console::KeyF3) {
      labels = catalogue::DefaultFieldLabels();
      // Every row may have changed, so the whole screen is drawn; the defaults are not stored
      // until F5.
      DrawScreen(u, labels, highlight);
    } else if (key == console::KeyF5) {
      WriteFieldLabels(u.files, labels);
      // The next visit copies u.loaded.labels, so the catalogue is loaded again after the write.
      LoadCatalogue(u);
      return;
    } else if (key == console::KeyEsc) {
      return;
    }
  }
}

}  // namespace utility
