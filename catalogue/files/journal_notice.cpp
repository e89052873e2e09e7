/*
 * Turns a journal that could not be used into one sentence for the user. NoticeOf cuts both paths
 * down to bare names, and the text functions wrap them: the screen pair in upper case, the line
 * pair as found and with the reason.
 */
#include "catalogue/files/journal_notice.h"

#include <algorithm>

namespace catalogue {
namespace {

std::string Upper(std::string s) {
  // Only ASCII a to z change, whatever the locale; other bytes pass through.
  std::transform(s.begin(), s.end(), s.begin(),
                 [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
  return s;
}

std::string NameAlone(std::string_view path) {
  // Cuts after the last slash, backslash or colon: "B:GUNSXX.SAV" gives "GUNSXX.SAV".
  const std::size_t cut = path.find_last_of("/\\:");
  return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

}  // namespace

JournalNotice NoticeOf(std::string_view journal, std::string_view aside, std::string problem) {
  return {NameAlone(journal), NameAlone(aside), std::move(problem)};
}

std::string ScreenText(const JournalNotice& notice) {
  return Upper(notice.journal) + " NOT USED: KEPT AS " + Upper(notice.aside);
}

std::string LineText(const JournalNotice& notice) {
  return "the journal " + notice.journal + " cannot be used (" + notice.problem + "); it is kept as " +
         notice.aside + " and the files are left as they are";
}

std::string ReaderScreenText(const JournalNotice& notice) {
  return Upper(notice.journal) + " NOT USED: FILES READ AS THEY ARE";
}

std::string ReaderLineText(const JournalNotice& notice) {
  return "the journal " + notice.journal + " cannot be used (" + notice.problem + "); the files are read as they are";
}

}  // namespace catalogue
