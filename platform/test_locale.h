#pragma once
// A Latin-1 locale of its own for a test, made with localedef into a test
// folder: with LOCPATH set to `locpath`, `name` selects it (setlocale, or
// LANG for a program the test starts). Needs the locale sources of
// Debian's `locales` package.

#include <string>

#include "platform/test_folder.h"

namespace platform {

struct TestLocale {
  std::string locpath;
  std::string name;
  std::string problem;  // why it could not be made; empty when it was
};

TestLocale MakeLatin1Locale(const TestFolder& dir);

// Selects the locale's LC_CTYPE in this process until the scope ends.
class CtypeLocale {
 public:
  explicit CtypeLocale(const TestLocale& locale) : CtypeLocale(locale.name, locale.locpath) {}
  // A locale the system has ("C.UTF-8") when locpath is empty.
  explicit CtypeLocale(const std::string& name, const std::string& locpath = {});
  ~CtypeLocale();
  CtypeLocale(const CtypeLocale&) = delete;
  CtypeLocale& operator=(const CtypeLocale&) = delete;
  bool selected() const { return selected_; }

 private:
  std::string before_;
  std::string locpath_before_;
  bool had_locpath_ = false;
  bool selected_ = false;
};

}  // namespace platform
