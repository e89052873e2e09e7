/*
 * Finds the running executable's folder through /proc/self/exe and executes a named program from
 * it in this process's place.
 */
#include "platform/program_start.h"

#include <limits.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace platform {

std::string OwnFolder() {
  char path[PATH_MAX];
  // readlink adds no terminator, so one byte is kept free for it.
  ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return ".";
  path[n] = '\0';
  char* slash = std::strrchr(path, '/');
  if (slash == nullptr) return ".";
  *slash = '\0';
  // For /prog the cut leaves an empty string, which stands for the root.
  return path[0] != '\0' ? std::string(path) : std::string("/");
}

void StartProgram(const std::string& name, const std::vector<std::string>& arguments) {
  std::string path = OwnFolder() + "/" + name;
  // exec discards unwritten stdio buffers.
  std::fflush(nullptr);
  if (::access(path.c_str(), X_OK) == 0) {
    std::vector<char*> argv = {const_cast<char*>(name.c_str())};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(path.c_str(), argv.data());
  }
  std::fprintf(stderr, "Bad command or file name: %s\n", path.c_str());
}

}  // namespace platform
