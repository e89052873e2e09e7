#pragma once
// What the recovery of a journal tells the user: that a journal could not
// be obeyed and was set aside, said once, in each program's usual way.

#include <string>
#include <string_view>
#include <vector>

namespace catalogue {

struct JournalNotice {
  std::string journal;  // the journal's file name, as found
  std::string aside;    // the name it is kept under now
  std::string problem;  // why it was not obeyed, in a few words
};
using JournalNotices = std::vector<JournalNotice>;

// The notice of the journal named `journal` (a DOS name or a host path)
// kept aside at host path `aside`: both told by their names alone.
JournalNotice NoticeOf(std::string_view journal, std::string_view aside, std::string problem);

// "GUNSXX.SAV NOT USED: KEPT AS GUNSXX.SAV.DAMAGED", for a screen row.
std::string ScreenText(const JournalNotice& notice);
// "the journal GUNSXX.SAV cannot be used (why); it is kept as
// GUNSXX.SAV.DAMAGED and the files are left as they are", for a line.
std::string LineText(const JournalNotice& notice);

}  // namespace catalogue
