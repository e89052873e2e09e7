#pragma once
// Damage for tests of readers: bytes a reader's rules treat specially, and
// the ways a file of records goes wrong (flipped bytes, cut short, noise,
// odd status words, control bytes in texts, huge MBF exponents, a ragged
// tail). Deterministic for a given generator state.

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace platform {

// A byte on the edge of the readers' rules half of the time, any byte
// otherwise.
std::uint8_t EdgeByte(std::mt19937& rng);

// Damages the bytes of a file of records of `record_length` bytes in one of
// several ways, chosen by rng.
void DamageRecords(std::mt19937& rng, std::vector<std::uint8_t>& bytes,
                   std::size_t record_length);

}  // namespace platform
