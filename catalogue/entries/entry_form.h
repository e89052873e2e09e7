#pragma once
// The entry form: its three pages on the screen, the key hints of each
// FormMode, and the changes between pages.
//
// With display pages in use, form page p lives on display page p and is
// drawn once (labels, marks, EmptyCell fill, hints) until its page_drawn
// flag is cleared; showing it again is a page switch. In single-page mode
// every showing draws the page afresh on the one page in use.

#include "catalogue/state/catalogue.h"

namespace catalogue {

// Brings page 1-3 onto the screen and makes it the form page, with the
// editor's cursor on its first field (page 1: row 4, column 17; page 2:
// row 8, column 16; page 3: row 10, column 14). Draws the page unless
// display pages are in use and its page_drawn flag is set; then sets the
// flag. Field values are not painted: see PaintPageValues.
void DrawFormPage(Catalogue& cat, int page);

// Writes the FormGrid cells of every field of the page in the reverse
// style, each field from its first column with empty cells writing
// nothing; then the normal style.
void PaintPageValues(Catalogue& cat, int page);

// Pages 2 and 3: writes the page-1 fields they repeat (rows 4 and 6, and 8
// on page 3) wholly in the normal style, marks included, with their values.
void PaintContext(Catalogue& cat, int page);

// PgDn: page 1 to 2 when the level code is above 2, page 2 to 3 when it is
// above 4; otherwise nothing happens.
void TurnPageDown(Catalogue& cat);
// PgUp: page 3 to 2, page 2 to 1; nothing on page 1. With display pages in
// use the page is only shown again, as it was left.
void TurnPageUp(Catalogue& cat);

// Writes " ENTRY: #########," with the current entry number at row 1,
// column 60 in the current style.
void WriteEntryNumber(Catalogue& cat);

}  // namespace catalogue
