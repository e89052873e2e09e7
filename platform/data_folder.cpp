/*
 * Looks folders up in environment variables, the password database and the system's working
 * directory. A source with nothing to give yields an empty string, which the next step tests
 * before it falls back or gives up. The data folder builds on the home folder, and absolute paths
 * build on the current one.
 */
#include "platform/data_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace platform {
namespace {

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

}  // namespace

std::string HomeFolder() {
  std::string home = Variable("HOME");
  if (!home.empty()) return home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr) {
    home = found->pw_dir;
  }
  return home;
}

std::string CurrentFolder() {
  std::vector<char> buffer(4096);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    // ERANGE only means the buffer was too small, so it doubles from 4096; another error, or a
    // failure at 2 MiB, the first size past the limit, gives "".
    if (errno != ERANGE || buffer.size() > (1u << 20)) return {};
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

std::string AbsolutePath(const std::string& path) {
  if (path.starts_with('/')) return path;
  const std::string here = CurrentFolder();
  if (here.empty()) return path;
  if (path.empty() || path == ".") return here;
  // At the root, "/" plus "/x" would make "//x", so the folder's own slash is dropped.
  return (here == "/" ? "" : here) + "/" + path;
}

std::string DefaultDataFolder() {
  const std::string xdg = Variable("XDG_DATA_HOME");
  if (!xdg.empty()) return xdg + "/armothek";
  const std::string home = HomeFolder();
  if (home.empty()) return {};
  return (home == "/" ? "" : home) + "/.local/share/armothek";
}

int EnterFolder(const std::string& path) { return ::chdir(path.c_str()) == 0 ? 0 : errno; }

}  // namespace platform
