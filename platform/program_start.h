#pragma once
// Starting another program of the suite in place of the running one. The
// programs live in one folder and start each other by name from the folder
// the running program was started from.

#include <string>
#include <vector>

namespace platform {

// The folder of the running executable.
std::string OwnFolder();

// Replaces the running program with the named program of the own folder.
// The caller restores the terminal and closes its files first. Returns only
// when the program cannot be started, after writing the missing-program
// message to standard error; the caller then ends.
void StartProgram(const std::string& name, const std::vector<std::string>& arguments = {});

}  // namespace platform
