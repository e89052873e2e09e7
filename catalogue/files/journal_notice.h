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

// The same from a reader beside the writer, which set the journal aside in
// its own copy only: "GUNSXX.SAV NOT USED: FILES READ AS THEY ARE", and
// "the journal GUNSXX.SAV cannot be used (why); the files are read as they
// are".
std::string ReaderScreenText(const JournalNotice& notice);
std::string ReaderLineText(const JournalNotice& notice);

}  // namespace catalogue
