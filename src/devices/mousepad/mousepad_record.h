// The light settings record the mouse pad keeps in its own memory, as plain
// data. Byte 0 of the memory is the active onboard profile n; the record of
// profile n is read as 27 bytes at n x 25 and written as 21 bytes at p x 64.
//
// The program keeps a 21-byte copy of the record. The copy holds the mode as
// an index into the light-mode list and the speed as the speed index; the
// pad holds the mode's effect code and 4 - speed:
//   0        active onboard profile (record 0)
//   1        lighting mode
//   2        brightness level 0..4
//   3        speed
//   4        direction
//   5        seven-colour flag
//   6, 7, 8  red, green, blue
//   9..20    not interpreted, kept as read
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "profiles/light_names.h"
#include "profiles/profile_records.h"

namespace vandrel::devices::mousepad {

inline constexpr std::size_t kRecordSize = 21;
inline constexpr std::size_t kRecordReadSize = 27;
inline constexpr std::size_t kReadStride = 25;
inline constexpr std::size_t kWriteStride = 64;
// Mode indexes above this one are the user's own effects, which the pad does
// not know: the record carries the code of mode 0 for them.
inline constexpr int kHighestDeviceMode = 8;

namespace record {
inline constexpr std::size_t kProfile = 0;
inline constexpr std::size_t kMode = 1;
inline constexpr std::size_t kBrightness = 2;
inline constexpr std::size_t kSpeed = 3;
inline constexpr std::size_t kDirection = 4;
inline constexpr std::size_t kColourful = 5;
inline constexpr std::size_t kRed = 6;
inline constexpr std::size_t kGreen = 7;
inline constexpr std::size_t kBlue = 8;
inline constexpr std::uint8_t kTopSpeed = 4;
}  // namespace record

using Record = std::array<std::uint8_t, kRecordSize>;
using ReadBuffer = std::array<std::uint8_t, kRecordReadSize>;

// The kept record after a read of the pad: the first 21 bytes read, byte 0
// the onboard profile, the effect code turned into the index of the first
// mode with that code (the previous index when no mode has it) and the
// speed byte into the speed index (0 for a byte above 4).
Record RecordFromRead(const ReadBuffer& read, std::uint8_t onboardProfile, const Record& previous,
                      std::span<const profiles::LightMode> modes);

// The bytes written to the pad: the kept record with the mode's effect code
// and 4 - speed index.
Record RecordToSend(const Record& kept, std::span<const profiles::LightMode> modes);

// Mode, brightness, speed index, seven-colour flag and colour of `light`
// into the kept record; the direction and the rest stay.
void PutLighting(Record& kept, const profiles::LightInfo& light);

// The running settings a kept record describes: mode, brightness, speed,
// seven-colour flag and colour; the direction, which the program never
// writes into the record, and the rest stay as in `running`.
profiles::LightInfo LightingFromRecord(const Record& kept, const profiles::LightInfo& running);

// The effect code the pad is sent for a mode index: the list's entry, the
// entry of mode 0 above mode 8; an index the list does not have is sent as
// itself.
std::int32_t ModeCode(std::span<const profiles::LightMode> modes, int modeIndex);

}  // namespace vandrel::devices::mousepad
