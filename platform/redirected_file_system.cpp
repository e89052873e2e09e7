/*
 * Looks each path up in a table of redirected names before handing the call to the inner file
 * system. Redirect and Find both build their keys with Key, so stored and looked-up paths compare
 * alike. The calls that change something ask Outside first, and what passes goes on under the path
 * Target gives.
 */
#include "platform/redirected_file_system.h"

#include <cerrno>

namespace platform {
namespace {

// Changes ASCII letters only, byte for byte, so the length stays the same and a position found in
// a key is valid in the path it came from.
std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// A path as compared: its last part in upper case.
std::string Key(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::size_t last = slash == std::string::npos ? 0 : slash + 1;
  return path.substr(0, last) + Upper(path.substr(last));
}

}  // namespace

void RedirectedFileSystem::Redirect(const std::string& from, const std::string& to) {
  targets_[Key(from)] = to;
}

// The target `path` is redirected to, with in *rest what follows the
// redirected name in `path` (the suffix and after); null when none.
const std::string* RedirectedFileSystem::Find(const std::string& path, std::string* rest) const {
  // Cleared first because Target appends it even after an exact match.
  rest->clear();
  if (targets_.empty()) return nullptr;
  const std::string key = Key(path);
  if (const auto it = targets_.find(key); it != targets_.end()) return &it->second;
  if (suffix_.empty()) return nullptr;
  const std::size_t slash = key.rfind('/');
  // The search starts after the last slash, so a folder name cannot match. With "/c/X.SAV"
  // redirected and the suffix ".DAMAGED", "/c/x.sav.damaged2" gives at = 8: "/c/X.SAV" is looked
  // up and ".damaged2" is kept in its own case.
  const std::size_t at = key.find(Upper(suffix_), slash == std::string::npos ? 0 : slash + 1);
  if (at == std::string::npos) return nullptr;
  const auto it = targets_.find(key.substr(0, at));
  if (it == targets_.end()) return nullptr;
  *rest = path.substr(at);
  return &it->second;
}

std::string RedirectedFileSystem::Target(const std::string& path) const {
  std::string rest;
  const std::string* target = Find(path, &rest);
  return target == nullptr ? path : *target + rest;
}

bool RedirectedFileSystem::Redirected(const std::string& path) const {
  std::string rest;
  return Find(path, &rest) != nullptr;
}

int RedirectedFileSystem::Open(const std::string& path, OpenHow how, bool writable, FileId* id, Links links) {
  // A read-only opening of an existing file passes even while changes are confined.
  if ((writable || how != OpenHow::kExisting) && Outside(path)) return EROFS;
  return inner().Open(Target(path), how, writable, id, links);
}

int RedirectedFileSystem::Remove(const std::string& path) {
  return Outside(path) ? 0 : inner().Remove(Target(path));
}

int RedirectedFileSystem::Rename(const std::string& from, const std::string& to) {
  // One name outside is enough to leave the whole rename undone.
  return Outside(from) || Outside(to) ? 0 : inner().Rename(Target(from), Target(to));
}

int RedirectedFileSystem::MakeFolder(const std::string& path) {
  return Outside(path) ? EROFS : inner().MakeFolder(Target(path));
}

int RedirectedFileSystem::RemoveFolder(const std::string& path) {
  return Outside(path) ? 0 : inner().RemoveFolder(Target(path));
}

}  // namespace platform
