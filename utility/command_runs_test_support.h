#pragma once
// For tests: a UTILITY command run on a test catalogue, with its status and
// what it wrote to standard output and standard error.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/utf8_lines.h"
#include "utility/command_line.h"
#include "utility/commands.h"
#include "utility/utility.h"

namespace utility {

struct Ran {
  int status;
  std::string out, err;
};

inline Ran RunArgs(const platform::DosNames& names, const std::vector<std::string>& args) {
  const CommandLine line = ParseCommandLine(args);
  EXPECT_EQ(line.kind, CommandLine::kCommand) << line.problem;
  Session s(names, [] { return CalendarTime{1999, 12, 31, 23, 59, 58}; });
  std::ostringstream out, err;
  int status = 0;
  {
    platform::Utf8Lines out_lines(out), err_lines(err);  // as main gives them
    status = RunCommand(line.command, s, out_lines, err_lines);
  }
  return {status, out.str(), err.str()};
}

}  // namespace utility
