#pragma once
// The prompt that names and opens the report file.

#include <optional>
#include <string>
#include <string_view>

#include "catalogue/state/catalogue.h"

namespace catalogue {

// The report file name for a typed line: "GUN.DOC" for an empty line,
// otherwise the line with ".DOC" added. Nothing when the line holds a dot
// or the name would be longer than 12 characters (14 when its second
// character is ":", a drive prefix).
std::optional<std::string> ReportFileName(std::string_view typed);

// Asks at rows 10 and 11, column 50 for the report file until a name is
// accepted, closes the report file that is open, opens the new one for
// output (replacing a file of that name), confirms it at row 13 and shows
// form page 1 again. Opening failures are thrown as DosError for the error
// handler; Esc (or F10) at the prompt is one of them, since the name it
// gives holds the control character 27 (a bad file name, 64).
void AskReportFileName(Catalogue& cat);

}  // namespace catalogue
