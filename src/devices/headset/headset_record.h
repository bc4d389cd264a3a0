// The light record the headset keeps in its own memory, as plain data.
//
// The active onboard profile is byte 0 of the memory; the record of profile
// n is read as 27 bytes at n x 25 and written as 21 bytes at n x 64:
//   0        active onboard profile
//   1        effect code (kept as the index into the light-mode list)
//   2        brightness level 0..4
//   3        4 - speed (kept as the speed 0..4)
//   4        direction
//   5        seven-colour flag
//   6, 7, 8  red, green, blue
//   9..20    kept as read, written back as they are
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "profiles/light_names.h"
#include "profiles/profile_records.h"

namespace vandrel::devices::headset {

inline constexpr std::size_t kRecordSize = 21;
inline constexpr std::size_t kReadSize = 27;
inline constexpr std::size_t kReadStride = 25;
inline constexpr std::size_t kWriteStride = 64;
// Effect indexes above this are the user's own effects, which the headset
// does not know: it is sent the code of effect 0 for them.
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

// Kept as the program reads it: byte 1 an effect index, byte 3 a speed.
using LightRecord = std::array<std::uint8_t, kRecordSize>;
using ReadBuffer = std::array<std::uint8_t, kReadSize>;

// The kept record after a read of onboard profile `onboard`: the first 21
// bytes read, byte 0 the profile, the effect code as the index of the first
// light mode with that code (the code itself when none has it) and the speed
// as 4 - the byte read (0 for a byte above 4).
LightRecord RecordFromRead(const ReadBuffer& read, std::uint8_t onboard, std::span<const profiles::LightMode> modes);

// The 21 bytes written for a kept record: byte 1 the code of its effect
// index (of index 0 above 8), byte 3 4 - its speed.
LightRecord RecordToWrite(const LightRecord& kept, std::span<const profiles::LightMode> modes);

// The lighting bytes of the kept record (1, 2, 3, 5, 6, 7, 8) from the
// running settings.
void PutLighting(LightRecord& record, const profiles::LightInfo& light);

// The running settings after a read: effect, brightness, speed,
// seven-colour flag and colour from the record, the rest (the direction
// among them) from `running`.
profiles::LightInfo LightingFromRecord(const LightRecord& record, const profiles::LightInfo& running);

}  // namespace vandrel::devices::headset
