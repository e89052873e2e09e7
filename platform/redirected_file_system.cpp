#include "platform/redirected_file_system.h"

namespace platform {
namespace {

// A path as compared: its last part in upper case.
std::string Key(const std::string& path) {
  std::string key = path;
  const std::size_t slash = key.rfind('/');
  for (std::size_t i = slash == std::string::npos ? 0 : slash + 1; i < key.size(); ++i) {
    if (key[i] >= 'a' && key[i] <= 'z') key[i] = static_cast<char>(key[i] - 'a' + 'A');
  }
  return key;
}

}  // namespace

void RedirectedFileSystem::Redirect(const std::string& from, const std::string& to) {
  targets_[Key(from)] = to;
}

std::string RedirectedFileSystem::Target(const std::string& path) const {
  if (targets_.empty()) return path;
  const auto it = targets_.find(Key(path));
  return it == targets_.end() ? path : it->second;
}

}  // namespace platform
