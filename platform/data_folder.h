#pragma once
// The folders a program starts its work in: the current one, the default
// data folder of the installation, and a change of the current folder.

#include <string>

namespace platform {

// The current folder as an absolute path; "" when the system cannot say.
std::string CurrentFolder();

// An absolute path as it is; a relative one joined to the current folder.
std::string AbsolutePath(const std::string& path);

// The user's home folder: HOME, or without it the password database's;
// "" when neither says.
std::string HomeFolder();

// The installation's data folder by default, where the armothek command
// starts: $XDG_DATA_HOME/armothek, else ~/.local/share/armothek, the home
// folder from HOME or, without it, from the password database. "" when
// there is no home folder.
std::string DefaultDataFolder();

// Makes path the current folder; 0 or the system's errno.
int EnterFolder(const std::string& path);

}  // namespace platform
