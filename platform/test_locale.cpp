/*
 * Compiles a locale through the shell and switches the process's LC_CTYPE for one scope, saving
 * the old locale and LOCPATH first so that the destructor can put both back.
 */
#include "platform/test_locale.h"

#include <clocale>
#include <cstdlib>

namespace platform {

TestLocale MakeLatin1Locale(const TestFolder& dir) {
  TestLocale l{dir.path(), "de_DE.ISO-8859-1", {}};
  const std::string command = "localedef -i de_DE -f ISO-8859-1 '" + (dir / l.name) +
                              "' >'" + (dir / "localedef.log") + "' 2>&1";
  if (std::system(command.c_str()) != 0) {
    l.problem = "localedef cannot make a Latin-1 locale here (Debian's locales package has its sources)";
  }
  return l;
}

// With a null name setlocale only reports the current locale; the string is copied because later
// calls may overwrite it.
CtypeLocale::CtypeLocale(const std::string& name, const std::string& locpath)
    : before_(std::setlocale(LC_CTYPE, nullptr)) {
  if (const char* old = std::getenv("LOCPATH")) {
    had_locpath_ = true;
    locpath_before_ = old;
  }
  // Set before setlocale runs, which searches LOCPATH for the compiled locale.
  if (!locpath.empty()) setenv("LOCPATH", locpath.c_str(), 1);
  selected_ = std::setlocale(LC_CTYPE, name.c_str()) != nullptr;
}

CtypeLocale::~CtypeLocale() {
  std::setlocale(LC_CTYPE, before_.c_str());
  if (had_locpath_) {
    setenv("LOCPATH", locpath_before_.c_str(), 1);
  } else {
    unsetenv("LOCPATH");
  }
}

}  // namespace platform
