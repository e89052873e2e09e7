/*
 * Wraps one libcrypto digest context: the constructor allocates and starts it, Add feeds it, and
 * Hex finalises it and spells out the result. Nothing restarts the context, so an object gives one
 * digest.
 */
#include "platform/sha256.h"

#include <openssl/evp.h>

#include <new>

namespace platform {

struct Sha256::Context {
  EVP_MD_CTX* md = nullptr;
};

// libcrypto fails here only for want of memory, which is thrown as such.
Sha256::Sha256() : context_(std::make_unique<Context>()) {
  context_->md = EVP_MD_CTX_new();
  if (context_->md == nullptr || EVP_DigestInit_ex(context_->md, EVP_sha256(), nullptr) != 1) {
    // The destructor does not run when a constructor throws, so the context is freed here; freeing
    // a null one does nothing.
    EVP_MD_CTX_free(context_->md);
    throw std::bad_alloc();
  }
}

Sha256::~Sha256() { EVP_MD_CTX_free(context_->md); }

void Sha256::Add(std::span<const std::uint8_t> bytes) {
  if (!bytes.empty() && EVP_DigestUpdate(context_->md, bytes.data(), bytes.size()) != 1) throw std::bad_alloc();
}

std::string Sha256::Hex() {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(context_->md, digest, &length) != 1) throw std::bad_alloc();
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    // High half first: byte 0xba gives 'b', then 'a'.
    hex += kDigits[digest[i] >> 4];
    hex += kDigits[digest[i] & 15];
  }
  return hex;
}

}  // namespace platform
