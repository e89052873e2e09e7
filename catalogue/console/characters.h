#pragma once
// Characters with a fixed meaning on the catalogue's screens (CP437 codes).

#include <cstdint>

namespace console {

inline constexpr std::uint8_t kBellChar = 7;         // writing it sounds the bell
inline constexpr std::uint8_t kFieldCloseMark = 16;  // ► right end of an input field
inline constexpr std::uint8_t kFieldOpenMark = 17;   // ◄ left end of an input field
inline constexpr std::uint8_t kSinglePageMark = 176; // ░ menu marker of single-page mode
inline constexpr std::uint8_t kEmptyCell = 177;      // ▒ a field position holding nothing
inline constexpr std::uint8_t kShadeBar = 178;       // ▓ title bars
inline constexpr std::uint8_t kFullBlock = 219;      // █ title screen frame

}  // namespace console
