#pragma once
// SHA-256 digests, computed by OpenSSL's libcrypto: the checksums a
// backup's manifest keeps of its files.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace platform {

// A digest fed in pieces: Add the bytes in order, then Hex gives the
// digest as 64 lower-case hexadecimal digits (and ends the digest).
class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  void Add(std::span<const std::uint8_t> bytes);
  std::string Hex();

 private:
  struct Context;
  std::unique_ptr<Context> context_;
};

}  // namespace platform
