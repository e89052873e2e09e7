#include "platform/damaged_bytes.h"

#include <iterator>

namespace platform {

std::uint8_t EdgeByte(std::mt19937& rng) {
  static constexpr std::uint8_t kEdges[] = {0,  1,  2,  7,  8,  9,  10,  12,   13,   26,   27,   31,
                                            32, 34, 44, 46, 48, 127, 0x80, 0x81, 0xB1, 0xFE, 0xFF};
  return rng() % 2 ? kEdges[rng() % std::size(kEdges)] : static_cast<std::uint8_t>(rng());
}

void DamageRecords(std::mt19937& rng, std::vector<std::uint8_t>& b, std::size_t length) {
  switch (rng() % 7) {
    case 0:  // a few bytes anywhere
      for (int i = 0, n = 1 + static_cast<int>(rng() % 24); i < n && !b.empty(); ++i) {
        b[rng() % b.size()] = EdgeByte(rng);
      }
      break;
    case 1:  // cut short, often at an odd length
      b.resize(b.empty() ? 0 : rng() % b.size());
      break;
    case 2:  // nothing but noise, of any length up to 40 records and a bit
      b.assign(rng() % (40 * length + 7), 0);
      for (auto& x : b) x = EdgeByte(rng);
      break;
    case 3:  // every record's last two bytes (the status word) and the
             // words and numbers at 4-byte steps
      for (std::size_t at = 0; at + 1 < b.size(); at += rng() % 2 ? length : 4) {
        b[at] = EdgeByte(rng);
        b[at + 1] = EdgeByte(rng);
      }
      break;
    case 4:  // control bytes, quotes and commas through the texts
      for (auto& x : b) {
        if (rng() % 3 != 0) continue;
        x = rng() % 4 ? static_cast<std::uint8_t>(rng() % 32) : (rng() % 2 ? ',' : '"');
      }
      break;
    case 5:  // MBF numbers with the largest exponents at every 4-byte step
      for (std::size_t at = 3; at < b.size(); at += 4) {
        if (rng() % 2) b[at] = rng() % 2 ? 0xFF : static_cast<std::uint8_t>(0x98 + rng() % 8);
      }
      break;
    default:  // much longer than the catalogue says, with a ragged end
      b.resize(b.size() + 150 * length + rng() % length);
      for (std::size_t i = b.size() - 150 * length; i < b.size(); ++i) b[i] = EdgeByte(rng);
      break;
  }
}

}  // namespace platform
