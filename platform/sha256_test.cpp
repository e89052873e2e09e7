// The digests against the published test vectors, whole and fed in pieces.

#include "platform/sha256.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace platform {
namespace {

// The span only borrows the text's bytes, so the text must outlive its use.
std::span<const std::uint8_t> BytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(Sha256, GivesTheKnownDigestsWholeOrInPieces) {
  struct Case {
    std::string text;
    std::string_view digest;
  };
  const std::vector<Case> cases = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Case& c : cases) {
    // Cut to 20 characters, so that a failure does not print a million letters.
    SCOPED_TRACE(c.text.substr(0, 20));
    Sha256 whole;
    whole.Add(BytesOf(c.text));
    EXPECT_EQ(whole.Hex(), c.digest);
    Sha256 pieces;
    // Seven does not divide SHA-256's block of 64 bytes, so in the long text pieces straddle block
    // borders. substr shortens the last piece: a million bytes make 142857 pieces of 7 and one of
    // 1. The empty text skips the loop, so Hex is then called with no Add before it.
    for (std::size_t at = 0; at < c.text.size(); at += 7) {
      pieces.Add(BytesOf(std::string_view(c.text).substr(at, 7)));
    }
    EXPECT_EQ(pieces.Hex(), c.digest);
  }
}

}  // namespace
}  // namespace platform
