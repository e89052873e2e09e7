#pragma once
// Files compared in a test, one or a snapshot of several by name, with a
// failure that says what differs: the file's name, both lengths and the
// first offset where the bytes differ, instead of two dumps cut short.
//
//   EXPECT_TRUE(platform::SameFile("GUNS.DAT", t.Load("GUNS.DAT"), before));
//   EXPECT_TRUE(platform::SameFiles(Snapshot(cat), before));
//     GUNS.DAT: 392 bytes, expected 588; the first difference is at offset 196

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>

namespace platform {

// What differs between two files' bytes (any containers of bytes), in one
// line; empty when they are the same.
template <typename Bytes>
std::string FileDifference(const std::string& name, const std::optional<Bytes>& got,
                           const std::optional<Bytes>& want) {
  const auto length = [](const std::optional<Bytes>& b) {
    return b ? std::to_string(b->size()) + " bytes" : std::string("no such file");
  };
  if (!got && !want) return {};
  if (!got || !want) return name + ": " + length(got) + ", expected " + length(want);
  const std::size_t common = std::min(got->size(), want->size());
  std::size_t at = 0;
  while (at < common && static_cast<unsigned char>((*got)[at]) == static_cast<unsigned char>((*want)[at])) ++at;
  if (at == common && got->size() == want->size()) return {};
  std::ostringstream why;
  why << name << ": " << length(got);
  if (got->size() == want->size()) {
    why << " as expected";
  } else {
    why << ", expected " << length(want);
  }
  why << "; the first difference is at offset " << at;
  return why.str();
}

template <typename Bytes>
testing::AssertionResult SameFile(const std::string& name, const Bytes& got, const Bytes& want) {
  const std::string why = FileDifference<Bytes>(name, got, want);
  if (why.empty()) return testing::AssertionSuccess();
  return testing::AssertionFailure() << why;
}

// Snapshots: every file by name, a file missing from one side included.
template <typename Bytes>
testing::AssertionResult SameFiles(const std::map<std::string, Bytes>& got,
                                   const std::map<std::string, Bytes>& want) {
  std::set<std::string> names;
  for (const auto& [name, bytes] : got) names.insert(name);
  for (const auto& [name, bytes] : want) names.insert(name);
  const auto find = [](const std::map<std::string, Bytes>& files, const std::string& name) {
    const auto it = files.find(name);
    return it == files.end() ? std::optional<Bytes>() : std::optional<Bytes>(it->second);
  };
  std::ostringstream why;
  for (const std::string& name : names) {
    const std::string d = FileDifference(name, find(got, name), find(want, name));
    if (!d.empty()) why << (why.tellp() > 0 ? "\n" : "") << d;
  }
  if (why.tellp() == 0) return testing::AssertionSuccess();
  return testing::AssertionFailure() << why.str();
}

}  // namespace platform
